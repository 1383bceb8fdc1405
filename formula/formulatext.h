#pragma once

#include <QString>

// Text rules shared by the formula compiler and executor.
namespace formulatext {

// Position and length of a statement's assignment sign: the first ":=", else ':', else '='
// (a '=' directly after '<' or '>' is a comparison). With `parenthesisRule` a '=' assigns only
// when a '(' follows it somewhere. With `skipQuotes` signs inside single quotes are ignored.
struct Sign {
    int Pos = -1;
    int Length = 0;
    bool Found() const { return Length > 0; }
};
Sign FindAssignment(const QString& text, bool parenthesisRule, bool skipQuotes);

// Index of the comma that starts a statement's attributes: the first comma after the last ')'
// (the first comma when there is none); -1 when there is none. Single-quoted text is skipped.
int AttributeStart(const QString& text);

// First index of `ch` outside single quotes at or after `from`, -1 when none.
int IndexOutsideQuotes(const QString& text, QChar ch, int from = 0);

// `text` cut to at most `maxBytes` UTF-8 bytes (never inside a character).
QString CutUtf8(const QString& text, int maxBytes);

// True for the operator characters & * + - / < = > ^ |.
bool IsOperatorChar(QChar ch);

} // namespace formulatext
