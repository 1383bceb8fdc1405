#pragma once

#include <array>

#include <QString>

class SeriesList;
class Tbian;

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

    // The series each of Key, Alias and close names in the data list and in the variables, as
    // last looked up, valid while both lists keep the versions noted with them.
    struct Lookup {
        const SeriesList* Data = nullptr;
        quint64 DataVersion = 0;
        quint64 VarVersion = 0;
        std::array<Tbian*, 3> InData{};
        std::array<Tbian*, 3> InVars{};
        // The program object's parameter slot of Key (stable once made), or none as of the
        // version of its parameter names noted.
        const void* ParamOwner = nullptr;
        void* ParamSlot = nullptr;
        quint64 ParamVersion = 0;
    };
    mutable Lookup Cached;
};
