#pragma once

#include <array>

#include <QString>

#include "platform/stringlist.h"

class TGS;

// Argument texts of one function call; the first empty slot ends the list.
constexpr int MaxFormulaArgs = 20;
using TFormulaArgs = std::array<QString, MaxFormulaArgs>;

// A formula function: a method of the program object called with the statement's result name
// (lower case, '' for a bare call), the function name as called (lower case) and the argument
// texts. True when it produced its result.
using TFormulaFunc = bool (TGS::*)(QString& ResultName, QString& FuncName, TFormulaArgs& Args);

// The function table of one program object: lower-case names in registration order, each with
// an information text and a method (nullptr for a name that is listed but computes nothing).
class TFunclist {
public:
    // Names accepted; the last slots of the method table stay unused.
    static constexpr int MaxFunctions = 396;
    static constexpr int MethodSlots = 400;

    TFunclist();

    // Registers `name` (stored with ASCII letters lower-cased). A name already present shows
    // "函数表已存在:" + name as passed and keeps the first entry; past MaxFunctions names the
    // call is dropped silently.
    void AddFunction(const QString& name, TFormulaFunc method, const QString& info);
    // The method registered under `name` ignoring case; nullptr when absent or registered
    // without a method.
    TFormulaFunc FindFunction(const QString& name) const;
    // Replaces the content of `dest` with the registered names; nullptr does nothing.
    void GetNames(StringList* dest) const;
    // Empties both name lists (the owner's destructor calls it).
    void FreeLists();

    StringList FuncNames;
    StringList FuncInfos;
    std::array<TFormulaFunc, MethodSlots> FuncMethods{};
};
