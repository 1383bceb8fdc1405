#pragma once

#include <QString>

// A name or operand of a statement with the lookups its text needs worked out once: the program
// object resolves it to a series or a number without reading the text again.
struct ArgRef {
    // `text` as the statement has it; the key is its ASCII lower case.
    static ArgRef From(const QString& text);

    bool IsEmpty() const { return Text.isEmpty(); }

    QString Text;
    QString Key;
    // The data name a one-letter alias (h l o c v) stands for; empty for any other name.
    QString Alias;
    // high, low and open (or their aliases) fall back to close.
    bool CloseFallback = false;
    // The text read as a plain decimal (digits, '.', '-' only), when it is one.
    bool IsLiteral = false;
    double Literal = 0.0;
};
