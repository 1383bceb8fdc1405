/*
 * Reads, edits and writes the indicator template list as text. The parsing functions all walk the
 * same trimmed, non-blank lines, so the k-th row, name and searched line agree; TemplateRowsText
 * builds CR LF text. The two file functions move the text to and from disk, the writer adding a
 * byte-order mark exactly when the reader will drop one.
 */
#include "chart/templatelist.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

const QLatin1Char kComma(',');
const QString kCrLf = QStringLiteral("\r\n");
constexpr QChar kByteOrderMark(0xFEFF);

QStringList trimmedLines(const QString& text) {
    QStringList lines;
    const StringList all(text);
    for (const QString& line : all.Lines()) {
        const QString trimmed = TrimBlanks(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

} // namespace

QList<TemplateRow> ParseTemplateRows(const QString& text) {
    QList<TemplateRow> rows;
    for (const QString& line : trimmedLines(text)) {
        // Only the first comma splits: "MACD,macd,kdj" gives name "MACD" and content "macd,kdj".
        const qsizetype comma = line.indexOf(kComma);
        if (comma < 0)
            rows.append({QString(), line});
        else
            rows.append({line.left(comma), line.mid(comma + 1)});
    }
    return rows;
}

QString TemplateRowsText(const QList<TemplateRow>& rows) {
    QString text;
    for (const TemplateRow& row : rows) {
        const QString name = TrimBlanks(row.Name);
        // A row parsed from a comma-less line has an empty name and so is not written back.
        if (!name.isEmpty())
            text += name + kComma + TrimBlanks(row.Content) + kCrLf;
    }
    return text;
}

QStringList TemplateNames(const QString& text) {
    QStringList names;
    for (const QString& line : trimmedLines(text)) {
        const qsizetype comma = line.indexOf(kComma);
        names.append(comma < 0 ? QString() : line.left(comma));
    }
    return names;
}

std::optional<TemplatePlan> FindTemplate(const QString& text, const QString& name) {
    for (const QString& line : trimmedLines(text)) {
        const qsizetype comma = line.indexOf(kComma);
        // The name is compared untrimmed, so the line "T ,ma" matches "T " but not "T".
        if (comma < 0 || line.left(comma) != name)
            continue;
        TemplatePlan plan;
        QString rest = line.mid(comma + 1);
        int window = 0;
        // Example: "T,ma,vol,kdj" takes ma and vol here, leaves "kdj" for the tail and gives three
        // windows; with twelve formulas the loop stops at ten and the rest is dropped.
        for (qsizetype next = rest.indexOf(kComma); next >= 0 && window < TemplateMaxWindows;
             next = rest.indexOf(kComma)) {
            const QString formula = TrimBlanks(rest.left(next));
            if (formula.isEmpty())
                break;
            plan.Names.append(formula);
            rest.remove(0, next + 1);
            ++window;
        }
        if (window < TemplateMaxWindows && !TrimBlanks(rest).isEmpty())
            plan.Names.append(TrimBlanks(rest));
        // One more than the formulas taken before the last comma, capped: "T,ma" gives 1, as does
        // "T,".
        plan.Windows = std::min(window + 1, TemplateMaxWindows);
        return plan;
    }
    return std::nullopt;
}

bool IsTemplateName(const QString& name) {
    const QString trimmed = TrimBlanks(name);
    return !trimmed.isEmpty() && !trimmed.contains(kComma) &&
           !trimmed.contains(QLatin1Char('\r')) && !trimmed.contains(QLatin1Char('\n'));
}

QString TemplateLine(const QString& name, const QStringList& techNames) {
    QString line = name;
    for (const QString& tech : techNames)
        line += kComma + TrimBlanks(tech);
    return line;
}

QString AppendTemplateLine(const QString& text, const QString& line) {
    StringList lines(text);
    lines.Add(line);
    return lines.Text();
}

TemplateFile ReadTemplateFile(const QString& path) {
    TemplateFile file;
    if (!QFileInfo::exists(path))
        return file;
    // Set before any read, so every early return below reports a present but unreadable file.
    file.State = TemplateFileState::Unreadable;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return file;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return file;
    // A list written in another code page would be damaged by a rewrite: it counts as unreadable.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // With ConvertInitialBom the decoder keeps a leading mark as U+FEFF instead of skipping it, so
    // exactly one is removed below and a second survives.
    QString text = decode(bytes);
    if (decode.hasError())
        return file;
    // One byte-order mark at the start goes; a U+FEFF after it is the text's own.
    if (text.startsWith(kByteOrderMark))
        text.remove(0, 1);
    file.State = TemplateFileState::Read;
    file.Text = text;
    return file;
}

bool WriteTemplateFile(const QString& text, const QString& path) {
    const QString folder = QFileInfo(path).path();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // old list in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The reader drops one byte-order mark at the start: a text that itself starts with U+FEFF
    // (a template name can) gets one more, so it reads back as written.
    if (text.startsWith(kByteOrderMark))
        out.write(QString(kByteOrderMark).toUtf8());
    out.write(text.toUtf8());
    return out.commit();
}
