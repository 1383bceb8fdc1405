#pragma once

#include <QString>
#include <QStringList>

// Formula files live in the folder "gs" of the working folder and are named Windows-style
// ("gs\MACD.WFC"); on a case-sensitive file system they are found by these helpers.

// A formula name names one file directly in gs: true when it holds no "/", "\\", ":" or control
// character (C0, DEL or C1) anywhere and, trimmed, is not empty, "." or "..". Every formula name,
// typed or read from a formula, a template, a menu or the picker, passes here before it becomes
// a path.
bool IsFormulaFileName(const QString& name);
// The Windows-style name of a formula's file: "gs\" + name + extension.
QString FormulaFileName(const QString& name, const QString& extension);
// `path` with "\" read as "/", leading separators dropped (relative to the working folder), and
// each part matched against the existing entries ignoring case. Parts that match nothing are
// kept as written, so the result also names a file still to be created.
QString ResolveFormulaPath(const QString& path);
// Writes a formula file (ANSI code page) through a save file, making its folder when it is
// missing; false when it could not be written, the old file then left as it was.
bool WriteFormulaFile(const QString& path, const QString& text);
// The usage notes of a formula source: every trimmed line longer than one character that begins
// with "#", without the "#", in source order.
QStringList UsageNoteLines(const QString& source);
