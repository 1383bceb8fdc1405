/*
 * Scans byte views in one pass each and returns slices into the caller's text rather than copies.
 * NormalizeLines chains SplitLines into JoinLines, so any mix of CR, LF and CR LF comes out as CR
 * LF.
 */
#include "marketdata/textlines.h"

QList<QByteArrayView> SplitLines(QByteArrayView text) {
    QList<QByteArrayView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start));
            // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines and no
            // empty one between them.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text ending in a break leaves start == n, so "a\n" gives only "a".
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

qsizetype AfterLines(QByteArrayView text, qsizetype count) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Each pass skips one line's content and then its end, taking CR LF as a single end.
    for (; count > 0 && i < n; --count) {
        while (i < n && text[i] != '\r' && text[i] != '\n')
            ++i;
        if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n')
            ++i;
        if (i < n)
            ++i;
    }
    return i;
}

QList<QByteArrayView> SplitFields(QByteArrayView line, char separator) {
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == separator) {
            fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last field is always appended, so an empty line gives one empty field.
    fields.append(line.sliced(start));
    return fields;
}

namespace {
template <typename List> QByteArray joinAll(const List& lines) {
    qsizetype total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const auto& line : lines) {
        out.append(line);
        out.append("\r\n", 2);
    }
    return out;
}
} // namespace

QByteArray JoinLines(const QList<QByteArrayView>& lines) {
    return joinAll(lines);
}
QByteArray JoinLines(const QList<QByteArray>& lines) {
    return joinAll(lines);
}

QByteArray NormalizeLines(QByteArrayView text) {
    return JoinLines(SplitLines(text));
}

QByteArrayView TrimBytes(QByteArrayView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    // The cast keeps bytes above 127, such as those of UTF-8 text, from reading as negative and
    // being trimmed.
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.sliced(b, e - b);
}

QByteArrayView FieldAt(QByteArrayView line, int index) {
    qsizetype start = 0;
    int field = 0;
    // Running to i == size lets the line end close the last field like a comma: for "a,b", index 1
    // gives "b" and index 2 gives an empty view.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            if (field == index)
                return line.sliced(start, i - start);
            ++field;
            start = i + 1;
        }
    }
    return {};
}
