#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page of the terminal's formula files and local settings is GBK (code page 936).

// Decodes GBK bytes; undecodable bytes become U+FFFD.
QString FromAnsi(const QByteArray& bytes);
// Encodes to GBK; characters GBK lacks become '?'.
QByteArray ToAnsi(const QString& text);
// Reads a whole file in the ANSI code page; false when it cannot be read.
bool ReadAnsiFile(const QString& path, QString& text);
// Writes text in the ANSI code page atomically; false when it cannot be written.
bool WriteAnsiFile(const QString& path, const QString& text);
