#include "chart/editfunc_text.h"

#include <algorithm>

#include <QRegularExpression>

#include "formula/tgs.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

const QString kDrawK = QStringLiteral("DRAWK");
const QString kTechName = QStringLiteral("TECHNAME");
const QString kTechTitle = QStringLiteral("TECHTITLE");
const QString kInput = QStringLiteral("INPUT");
const QString kInputCall = QStringLiteral("INPUT(");
const QLatin1Char kComma(',');

// The text before the next comma of `rest` (empty when there is none); `rest` loses that part
// and its comma.
QString takeArgument(QString& rest) {
    const qsizetype comma = rest.indexOf(kComma);
    const QString argument = comma < 0 ? QString() : rest.left(comma);
    rest.remove(0, comma + 1);
    return argument;
}

FormulaParamRow paramRow(const QString& line) {
    FormulaParamRow row;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    row.Name = colon < 0 ? QString() : line.left(colon);
    QString rest = line;
    const qsizetype call = rest.indexOf(kInputCall);
    rest.remove(0, call < 0 ? 0 : call + kInputCall.size());
    row.Min = takeArgument(rest);
    row.Max = takeArgument(rest);
    row.Default = takeArgument(rest);
    return row;
}

} // namespace

void DeleteLinesStartingWith(QStringList& lines, const QString& key) {
    lines.removeIf([&key](const QString& line) { return line.startsWith(key); });
}

FormulaParts SplitFormulaText(const QString& text) {
    FormulaParts parts;
    const StringList header(AsciiUpper(text));
    QStringList lines = header.Lines();

    parts.DrawK = header.Values(kDrawK).toUpper() == QStringLiteral("TRUE");
    DeleteLinesStartingWith(lines, kDrawK);
    // The name field starts empty, so TECHNAME:= wins when it has a value.
    parts.Name = header.Values(kTechName + QLatin1Char(':'));
    if (parts.Name.isEmpty())
        parts.Name = header.Values(kTechName);
    DeleteLinesStartingWith(lines, kTechName);
    parts.Title = header.Values(kTechTitle + QLatin1Char(':'));
    DeleteLinesStartingWith(lines, kTechTitle);

    // A note that mentions INPUT stays a note: a comment never becomes a parameter.
    QStringList inputs;
    QStringList body;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            parts.Notes.append(line.mid(1, FormulaParts::MaxNoteLength));
        else if (line.contains(kInput))
            inputs.append(line);
        else
            body.append(line);
    }
    const int rows = std::min(static_cast<int>(inputs.size()), FormulaParts::MaxParamRows);
    for (int i = 0; i < rows; ++i)
        parts.Params[static_cast<size_t>(i)] = paramRow(inputs[i]);
    parts.Body = body;
    return parts;
}

QStringList JoinFormulaText(const FormulaParts& parts) {
    QStringList out;
    out.append(kTechName + QStringLiteral(":=") + AsciiUpper(parts.Name));
    if (!TrimBlanks(parts.Title).isEmpty())
        out.append(kTechTitle + QStringLiteral(":=") + AsciiUpper(parts.Title));
    out.append(parts.DrawK ? QStringLiteral("DRAWK=TRUE") : QStringLiteral("DRAWK=FALSE"));
    for (const FormulaParamRow& row : parts.Params) {
        const QString name = TrimBlanks(row.Name);
        const QString min = TrimBlanks(row.Min);
        const QString max = TrimBlanks(row.Max);
        const QString def = TrimBlanks(row.Default);
        if (name.isEmpty() || min.isEmpty() || max.isEmpty() || def.isEmpty())
            continue;
        // The current value is written equal to the default.
        out.append(name + QStringLiteral(":=INPUT(") + min + kComma + max + kComma + def + kComma +
                   def + QStringLiteral(");"));
    }
    for (const QString& line : parts.Body)
        out.append(line);
    if (!TrimBlanks(parts.Notes.join(QLatin1Char('\n'))).isEmpty()) {
        for (const QString& note : parts.Notes)
            out.append(QLatin1Char('#') + note);
    }
    return out;
}

bool FormulaCompiles(TGS& program, const QString& text) {
    StringList scratch;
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
    const QString start = name + QLatin1Char(' ');
    const StringList lines(notes);
    const QList<QString>& all = lines.Lines();
    const auto first = std::find_if(all.begin(), all.end(), [&start](const QString& line) {
        return TrimBlanks(line).startsWith(start);
    });
    for (auto it = first; it != all.end() && help.size() < MaxHelpLines; ++it) {
        const QString line = TrimBlanks(*it);
        if (line.isEmpty())
            break;
        help.append(line);
    }
    return help;
}

bool IsFormulaFileName(const QString& name) {
    const QString trimmed = TrimBlanks(name);
    if (trimmed.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return !trimmed.split(separators).contains(QStringLiteral(".."));
}
