#pragma once

#include <array>
#include <vector>

#include <QList>
#include <QString>

#include "formula/argref.h"
#include "formula/funclist.h"
#include "formula/tgs.h"

// A library call resolved to its family member: the result name, the member's index in the
// family's table and at least MinPlanArgs resolved arguments.
using CallKernel = bool (TGS::*)(const ArgRef& result, int op, const ArgRef* args);

// Arguments a kernel may read; a call's list is padded with empty ones up to this.
constexpr int MinPlanArgs = 4;

// An output record worked out once: the statement's own colour, or one text per default colour.
struct PlannedRecord {
    bool HasColour = false;
    QString Record;
    std::array<QString, 6> DefaultRecords;
};

// One compiled statement with everything Run needs worked out: no text is read when it runs.
struct PlanStep {
    enum class Kind {
        None,      // a note, a bad parenthesis or a name without method: computes nothing
        TechTitle, // header statements: Text is the value
        DrawK,
        TechName,
        Call,    // Kernel, or Method with the argument texts
        Drawing, // the drawing record is Text
        Binary,
        Single, // one operand: a parameter entry and a copy, or a drawn operand
    };
    Kind What = Kind::None;
    ArgRef Name;
    QString Text;
    int DrawK = 0;

    // An output line's record, made before the value; a nameless operand's record of its own
    // follows it (a nameless output line of one operand makes both).
    bool OutputLine = false;
    PlannedRecord LineRecord;
    PlannedRecord OperandRecord;

    CallKernel Kernel = nullptr;
    int Op = 0;
    TFormulaFunc Method = nullptr;
    QString Function;
    TFormulaArgs Args;
    std::vector<ArgRef> Refs;

    // A named copy's parameter entry: its text and its value read once.
    QString ParamRecord;
    TGS::ParamValue ParamParsed;

    TGS::BinaryOp Binary = TGS::BinaryOp::Other;
    ArgRef Left;
    ArgRef Right;
};

// The plan of one statement list, and what it was made from.
struct RunPlan {
    QList<QString> Source;
    int FunctionCount = -1;
    std::vector<PlanStep> Steps;
    // Runs its same-bar statements side by side (two or more EMA chains to overlap).
    bool SideBySide = false;
};
