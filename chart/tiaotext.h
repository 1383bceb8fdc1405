#pragma once

#include <array>

#include <QList>
#include <QString>

#include "formula/tgs.h"

// The parameter dialog's arithmetic, kept apart from its widgets.

// The up-down of a parameter row holds its minimum, maximum and position as 16-bit signed
// integers; values outside are held at the nearest limit (a change still writes the formula's
// own bounds back).
constexpr int kUpDownLowest = -32768;
constexpr int kUpDownHighest = 32767;

// One row of the parameter dialog: an INPUT parameter of the pane's formula.
struct ParamRow {
    Param Entry;
    int Index = 0; // row number, from 0
};

// The rows for a pane's parameters: entries 0, 1, ... while their name is not empty.
QList<ParamRow> ParamRows(const std::array<Param, TGS::MaxParams>& params);

// `value` held within the up-down's 16-bit range.
int UpDownValue(int value);

// The formula line of a parameter at `position`: NAME:=INPUT(min,max,default,position), ASCII
// letters in upper case, no closing ";".
QString ParamLine(const QString& name, int min, int max, int defaultValue, int position);

// The formula `text` in upper case (ASCII letters; single-quoted text as written) with every
// line that begins with NAME:= (no blanks between) replaced by ParamLine; lines joined with
// CR LF. Lines written otherwise, such as "N := INPUT(...)", are kept as they are.
QString RewriteParamLine(const QString& text, const QString& name, int min, int max,
                         int defaultValue, int position);
