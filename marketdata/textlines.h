#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Byte-level line and field helpers for the servers' comma-separated text. Views point into the
// text they were cut from and live no longer than it.

// Lines ended by CR LF, CR or LF; a final line break adds no empty line.
QList<QByteArrayView> SplitLines(QByteArrayView text);
// Offset just past the first `count` lines of the text (line ends as SplitLines reads them); the
// text's size when it holds no more.
qsizetype AfterLines(QByteArrayView text, qsizetype count);
// Fields between commas; the text after the last comma is the last field (so "a," gives "a", "").
QList<QByteArrayView> SplitFields(QByteArrayView line, char separator = ',');
// The lines each followed by CR LF.
QByteArray JoinLines(const QList<QByteArrayView>& lines);
QByteArray JoinLines(const QList<QByteArray>& lines);
// The text as its lines, each followed by CR LF (how text files of the store are written).
QByteArray NormalizeLines(QByteArrayView text);
// Blanks and control characters (code <= 32) trimmed from both ends.
QByteArrayView TrimBytes(QByteArrayView text);
// Field `index` of a comma-separated line, empty when the line has fewer fields.
QByteArrayView FieldAt(QByteArrayView line, int index);
// Text as UTF-8 bytes and back.
inline QByteArray ToBytes(const QString& text) {
    return text.toUtf8();
}
inline QString ToText(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}
