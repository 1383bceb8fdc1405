#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// The indicator template list: one template a line, "name,formula,formula,...", the formulas
// of windows 0, 1, ... in the lower case the panes keep. Stored as UTF-8 without a byte-order
// mark (but for a text that starts with U+FEFF itself), lines ended by CR LF. These functions work
// on the text; the two file functions move it.

// The list file, relative to the working folder (the program's folder).
inline const QString TemplateListPath = QStringLiteral("gs/mblist.plx");
// Windows a template can fill: the chart has ten.
constexpr int TemplateMaxWindows = 10;

// One template as the manager shows it: the text before the first ',' of the trimmed line and
// the text after it. A line without ',' has an empty name and the whole line as content.
struct TemplateRow {
    QString Name;
    QString Content;
    bool operator==(const TemplateRow&) const = default;
};

// The rows of the non-blank lines of `text`, in file order.
QList<TemplateRow> ParseTemplateRows(const QString& text);
// The file text of `rows`: "name,content" trimmed, each line ended by CR LF; rows whose trimmed
// name is empty are left out.
QString TemplateRowsText(const QList<TemplateRow>& rows);

// The tab names of the non-blank lines of `text`: the trimmed line up to its first ','; a line
// without ',' gives an empty name.
QStringList TemplateNames(const QString& text);

// What applying a template does: formula `Names[k]` goes to window k, then the chart shows
// `Windows` windows (1..TemplateMaxWindows).
struct TemplatePlan {
    QStringList Names;
    int Windows = 1;
};
// The plan of the first line whose name equals `name` exactly; nothing when no line has it.
// The names are walked left to right and the walk stops at an empty name; names beyond the
// tenth window are ignored.
std::optional<TemplatePlan> FindTemplate(const QString& text, const QString& name);

// A name a template can be saved under: not blank, and without ',', CR or LF (which would
// split the line).
bool IsTemplateName(const QString& name);
// The line of a template `name` with the pane formulas `techNames`, each trimmed.
QString TemplateLine(const QString& name, const QStringList& techNames);
// `text` with `line` appended as its last line; every line ended by CR LF.
QString AppendTemplateLine(const QString& text, const QString& line);

// How the list file was found.
enum class TemplateFileState {
    Missing,    // no file: an empty list that may be written
    Read,       // read and decoded
    Unreadable, // present but not readable as UTF-8 text: never to be overwritten
};
struct TemplateFile {
    TemplateFileState State = TemplateFileState::Missing;
    QString Text;
};
TemplateFile ReadTemplateFile(const QString& path = TemplateListPath);
// Replaces the file with `text` (UTF-8) through a save file, making its folder when missing. A
// text that starts with U+FEFF is preceded by a byte-order mark, which ReadTemplateFile drops.
// False when it cannot be written; the old file is then left as it was.
bool WriteTemplateFile(const QString& text, const QString& path = TemplateListPath);
