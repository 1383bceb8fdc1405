#pragma once

#include <array>

#include <QString>
#include <QStringList>

class TGS;

// The formula editor's reading and writing of a formula text, without a window.

// One INPUT row of the editor: the texts of its four fields.
struct FormulaParamRow {
    QString Name;
    QString Min;
    QString Max;
    QString Default;
};

// A formula text split the way the editor shows it.
struct FormulaParts {
    // Parameter rows the editor has; further INPUT lines are dropped.
    static constexpr int MaxParamRows = 16;
    // Characters kept of one note line.
    static constexpr int MaxNoteLength = 2000;

    QString Name;  // TECHNAME
    QString Title; // TECHTITLE
    bool DrawK = false;
    std::array<FormulaParamRow, MaxParamRows> Params{};
    QStringList Notes; // the "#" lines without the "#", in text order
    QStringList Body;  // the statements that remain
};

// `text` with ASCII letters in upper case except inside single quotes, which the compiler keeps
// as written; a quote left open ends with its line.
QString UpperOutsideQuotes(const QString& text);

// Splits `text` (upper-cased outside quotes) into header, parameter rows, notes and body.
// Header lines are DRAWK, TECHNAME or TECHTITLE, blanks, then "=" or ":="; a line beginning "#"
// is a note; a line that is exactly NAME:=INPUT(a,b,c,d) (or NAME=, an optional ";") is a
// parameter row, at most MaxParamRows of them. Every other line stays in the body as written.
FormulaParts SplitFormulaText(const QString& text);

// Puts `parts` together again in the editor's fixed order: TECHNAME:=, TECHTITLE:= (when not
// blank), DRAWK=TRUE/FALSE, the complete parameter rows, the body, "#" + each note (when the
// notes are not blank). Returns the lines.
QStringList JoinFormulaText(const FormulaParts& parts);

// Removes from `lines` every line whose first characters equal `key` exactly.
void DeleteLinesStartingWith(QStringList& lines, const QString& key);

// True when `text` compiles on `program`; the compiled statements are thrown away and the
// program's installed formula does not change.
bool FormulaCompiles(TGS& program, const QString& text);

// The function names of `program`'s table in upper case, sorted: the editor's function list.
QStringList FunctionListNames(TGS& program);

// The editor's function help text (blocks separated by empty lines).
QString FunctionHelpText();

// The help of function `name` in `notes`: from the first line that, trimmed, begins with `name`
// and one space, that line and at most MaxHelpLines - 1 more, each trimmed, up to the first
// blank line. Empty when `name` is empty or not found.
constexpr int MaxHelpLines = 101;
QStringList FindFunctionHelp(const QString& notes, const QString& name);

