/*
 * Converts a formula text to and from the editor's split form. UpperOutsideQuotes normalises the
 * case first. SplitFormulaText then sorts each line into header values, up to MaxParamRows INPUT
 * rows, notes and body, and JoinFormulaText writes them back in a fixed order. A split followed by
 * a join therefore rewrites the headers as TECHNAME:=, TECHTITLE:= and DRAWK=, moves parameter
 * rows ahead of the body and moves notes to the end. The other functions compile a text into a
 * throwaway list, list a program's function names and cut one function's help block out of a notes
 * text.
 */
#include "chart/editfunc_text.h"

#include <algorithm>

#include <QRegularExpression>

#include "formula/tgs.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

const QString kTechName = QStringLiteral("TECHNAME");
const QString kTechTitle = QStringLiteral("TECHTITLE");
const QLatin1Char kComma(',');
const QString kColonSign = QStringLiteral(":=");

// A header line: the key, optional blanks, then "=" or ":=", then the value as written.
const QRegularExpression
    kHeaderLine(QStringLiteral("^\\s*(DRAWK|TECHNAME|TECHTITLE)\\s*(:=|=)(.*)$"));
// A parameter line: NAME:=INPUT(a,b,c,d) or NAME=INPUT(a,b,c,d), an optional ";", nothing else.
const QRegularExpression kParamLine(QStringLiteral(
    "^\\s*([^\\s:=;#(),']+)\\s*(?::=|=)\\s*INPUT\\s*\\(([^,()']*),([^,()']*),([^,()']*),"
    "([^,()']*)\\)\\s*;?\\s*$"));

} // namespace

// Walks a copy once and flips a quote flag at each single quote; only a to z are shifted, so other
// letters keep their case. Example: "ma:='abc'x" becomes "MA:='abc'X".
QString UpperOutsideQuotes(const QString& text) {
    QString out = text;
    bool quoted = false;
    // A line break clears the flag, so a quote left open on one line does not keep the next line
    // in lower case.
    for (QChar& ch : out) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            quoted = false;
        else if (!quoted && ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    }
    return out;
}

void DeleteLinesStartingWith(QStringList& lines, const QString& key) {
    // The prefix test is case-sensitive.
    lines.removeIf([&key](const QString& line) { return line.startsWith(key); });
}

FormulaParts SplitFormulaText(const QString& text) {
    FormulaParts parts;
    // Upper-casing comes before matching, so the patterns only need upper-case keywords, and Body
    // and Notes keep the upper-cased text rather than the caller's.
    const StringList source(UpperOutsideQuotes(text));
    QString nameColon;
    QString nameEquals;
    // Only the first DRAWK line counts; later ones fall through to the continue and are dropped.
    bool drawKSeen = false;
    int rows = 0;
    for (const QString& line : source.Lines()) {
        if (const QRegularExpressionMatch header = kHeaderLine.match(line); header.hasMatch()) {
            const QString key = header.captured(1);
            // TECHNAME written with := wins over one written with =, whatever their order.
            // TECHTITLE is only taken with :=, so a TECHTITLE = line is swallowed without effect.
            // Repeated header lines never reach the body.
            const bool colon = header.captured(2) == kColonSign;
            const QString value = header.captured(3);
            if (key == QLatin1String("DRAWK") && !drawKSeen) {
                drawKSeen = true;
                // Blanks around the value are ignored, so "DRAWK = TRUE " gives true; any other
                // value gives false.
                parts.DrawK = TrimBlanks(value) == QLatin1String("TRUE");
            } else if (key == kTechName && colon && nameColon.isEmpty()) {
                nameColon = value;
            } else if (key == kTechName && !colon && nameEquals.isEmpty()) {
                nameEquals = value;
            } else if (key == kTechTitle && colon && parts.Title.isEmpty()) {
                parts.Title = value;
            }
            continue;
        }
        // A note that mentions INPUT stays a note: a comment never becomes a parameter.
        if (line.startsWith(QLatin1Char('#'))) {
            // Only a # in the first column makes a note; an indented # line goes on to the
            // parameter and body tests. The text after the # is cut to MaxNoteLength characters.
            parts.Notes.append(line.mid(1, FormulaParts::MaxNoteLength));
            continue;
        }
        const QRegularExpressionMatch param = kParamLine.match(line);
        // Example: "FAST:=INPUT(1, 100, 12, 14);" fills Name FAST, Min 1, Max 100 and Default 12,
        // and the fourth argument is not kept. A seventeenth matching line fails the row check and
        // stays in the body.
        if (param.hasMatch() && rows < FormulaParts::MaxParamRows) {
            parts.Params[static_cast<size_t>(rows++)] = {
                param.captured(1), TrimBlanks(param.captured(2)), TrimBlanks(param.captured(3)),
                TrimBlanks(param.captured(4))};
            continue;
        }
        // Every other line, also one holding INPUT in another way, is a statement kept as is.
        parts.Body.append(line);
    }
    // Name stays empty when neither form appears.
    parts.Name = nameColon.isEmpty() ? nameEquals : nameColon;
    return parts;
}

QStringList JoinFormulaText(const FormulaParts& parts) {
    QStringList out;
    // TECHNAME is always written, even when empty. Name and title are upper-cased again, so lower
    // case typed into the fields comes back as a split would give it.
    out.append(kTechName + QStringLiteral(":=") + UpperOutsideQuotes(parts.Name));
    if (!TrimBlanks(parts.Title).isEmpty())
        out.append(kTechTitle + QStringLiteral(":=") + UpperOutsideQuotes(parts.Title));
    out.append(parts.DrawK ? QStringLiteral("DRAWK=TRUE") : QStringLiteral("DRAWK=FALSE"));
    for (const FormulaParamRow& row : parts.Params) {
        const QString name = TrimBlanks(row.Name);
        const QString min = TrimBlanks(row.Min);
        const QString max = TrimBlanks(row.Max);
        const QString def = TrimBlanks(row.Default);
        // A row with any blank field is left out, so cleared rows vanish from the text.
        if (name.isEmpty() || min.isEmpty() || max.isEmpty() || def.isEmpty())
            continue;
        // The current value is written equal to the default.
        out.append(name + QStringLiteral(":=INPUT(") + min + kComma + max + kComma + def + kComma +
                   def + QStringLiteral(");"));
    }
    for (const QString& line : parts.Body)
        out.append(line);
    // Notes are written only when at least one holds a non-blank character; then every note, blank
    // ones included, gets its #.
    if (!TrimBlanks(parts.Notes.join(QLatin1Char('\n'))).isEmpty()) {
        for (const QString& note : parts.Notes)
            out.append(QLatin1Char('#') + note);
    }
    return out;
}

bool FormulaCompiles(TGS& program, const QString& text) {
    StringList scratch;
    // scratch takes the compiled statements and is discarded when the function returns; only the
    // success flag comes back.
    return program.CompileSource(StringList(text), scratch);
}

QStringList FunctionListNames(TGS& program) {
    StringList names;
    program.GetFuncList()->GetNames(&names);
    QStringList upper;
    for (const QString& name : names.Lines())
        upper.append(AsciiUpper(name));
    upper.sort();
    return upper;
}

QStringList FindFunctionHelp(const QString& notes, const QString& name) {
    QStringList help;
    if (name.isEmpty())
        return help;
    // The trailing space keeps a name from matching a longer one: "MA" finds a line "MA X" but not
    // "MACD X".
    const QString start = name + QLatin1Char(' ');
    const StringList lines(notes);
    const QList<QString>& all = lines.Lines();
    const auto first = std::find_if(all.begin(), all.end(), [&start](const QString& line) {
        return TrimBlanks(line).startsWith(start);
    });
    // Starts at the matching line itself, which is never blank, and stops at the first blank line
    // or after MaxHelpLines lines. When nothing matched, first is end and the result stays empty.
    for (auto it = first; it != all.end() && help.size() < MaxHelpLines; ++it) {
        const QString line = TrimBlanks(*it);
        if (line.isEmpty())
            break;
        help.append(line);
    }
    return help;
}
