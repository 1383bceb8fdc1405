/*
 * Helpers that turn formula names into files under gs. They check a name before it becomes a path,
 * build the Windows-style file name, map that name onto the real entries of a case-sensitive file
 * system, write a file after making its folder, and collect the # usage notes of a source.
 */
#include "chart/formula_files.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/codepage.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

bool IsFormulaFileName(const QString& name) {
    // The loaders and the picker use the name as given, so every character of it counts: no
    // folder, drive or control character (C0, DEL, C1) anywhere.
    const bool plain = std::none_of(name.begin(), name.end(), [](QChar ch) {
        return ch.category() == QChar::Other_Control || ch == QLatin1Char('/') ||
               ch == QLatin1Char('\\') || ch == QLatin1Char(':');
    });
    // The character test runs on the untrimmed name and the empty and dot tests on the trimmed
    // one, so " .. " is refused as well.
    const QString trimmed = TrimBlanks(name);
    return plain && !trimmed.isEmpty() && trimmed != QLatin1String("..") &&
           trimmed != QLatin1String(".");
}

QString FormulaFileName(const QString& name, const QString& extension) {
    return QStringLiteral("gs\\") + name + extension;
}

QString ResolveFormulaPath(const QString& path) {
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    bool matching = true;
    // Example: "gs\macd.wfc", with an existing folder gs holding MACD.WFC, resolves to
    // "gs/MACD.WFC".
    for (const QString& part : parts) {
        const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
        QString name = part;
        // An exact hit skips the directory listing, and "." and ".." are never looked up.
        if (matching && part != QStringLiteral(".") && part != QStringLiteral("..") &&
            !QFileInfo::exists(folder + QLatin1Char('/') + part)) {
            // Once a part matches nothing, its folder cannot exist, so every later part is kept as
            // written without a listing.
            matching = false;
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    matching = true;
                    break;
                }
            }
        }
        resolved = resolved.isEmpty() ? name : resolved + QLatin1Char('/') + name;
    }
    return resolved;
}

bool WriteFormulaFile(const QString& path, const QString& text) {
    // A new installation has no gs folder yet.
    const QString folder = QFileInfo(path).path();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    return WriteAnsiFile(path, text);
}

QStringList UsageNoteLines(const QString& source) {
    QStringList notes;
    const StringList lines(source);
    for (const QString& line : lines.Lines()) {
        const QString trimmed = TrimBlanks(line);
        // Unlike the editor's split, leading blanks are allowed here, and a lone # is skipped.
        if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('#')))
            notes.append(trimmed.mid(1));
    }
    return notes;
}
