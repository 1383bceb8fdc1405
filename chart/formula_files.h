#pragma once

#include <QString>

// Formula files live in the folder "gs" of the working folder and are named Windows-style
// ("gs\MACD.WFC"); on a case-sensitive file system they are found by these helpers.

// The Windows-style name of a formula's file: "gs\" + name + extension.
QString FormulaFileName(const QString& name, const QString& extension);
// `path` with "\" read as "/", leading separators dropped (relative to the working folder), and
// each part matched against the existing entries ignoring case. Parts that match nothing are
// kept as written, so the result also names a file still to be created.
QString ResolveFormulaPath(const QString& path);
// The usage notes of a formula source: every trimmed line longer than one character that begins
// with "#", without the "#", in source order.
QStringList UsageNoteLines(const QString& source);
