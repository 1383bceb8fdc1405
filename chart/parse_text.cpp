/*
 * Cuts a server reply into a tag line and payload lines, splits one line into fields and reads
 * fields as numbers. SplitTagged only slices the caller's text; SplitDelimited copies each field,
 * and FieldOf hands out views into that copy. The number readers all rest on TryNumber and differ
 * only in what a non-number gives.
 */
#include "chart/parse_text.h"

#include <cmath>
#include <limits>
#include <string_view>

#include <QString>

#include "platform/delphi.h"

namespace {

// Every byte up to space counts, so tab, CR, LF and NUL are blanks; the unsigned cast keeps bytes
// from 0x80 up non-blank.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::optional<TaggedText> SplitTagged(QByteArrayView text) {
    bool blank = true;
    for (char c : text) {
        if (!isBlank(c)) {
            blank = false;
            break;
        }
    }
    if (blank)
        return std::nullopt;
    // Lines end at CR LF, CR or LF; a final line break adds no empty line.
    QList<QByteArrayView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // CR LF closes one line, not two: "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps its empty
    // middle line.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.sliced(start));
    // A lone tag such as "kdata\n" is refused.
    if (lines.size() < 2)
        return std::nullopt;
    TaggedText tagged;
    tagged.Tag = lines.front();
    tagged.Payload = lines.mid(1);
    return tagged;
}

QList<QByteArray> SplitDelimited(QByteArrayView line) {
    QList<QByteArray> fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isBlank(line[i]))
        ++i;
    // Example: ' a , "x""y",,' gives a, x"y, an empty field and a trailing empty field.
    while (i < n) {
        QByteArray field;
        // An unclosed quote takes the rest of the line.
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field.append('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(line[i++]);
            }
        } else {
            const qsizetype begin = i;
            // A blank ends a field too: "1 2" gives two fields.
            while (i < n && !isBlank(line[i]) && line[i] != ',')
                ++i;
            field = line.sliced(begin, i - begin).toByteArray();
        }
        fields.append(field);
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == ',') {
            if (i + 1 == n)
                fields.append(QByteArray());
            ++i;
            while (i < n && isBlank(line[i]))
                ++i;
        }
    }
    return fields;
}

// The view is valid only while the list is unchanged.
QByteArrayView FieldOf(const QList<QByteArray>& fields, int index) {
    if (index < 0 || index >= fields.size())
        return {};
    return fields[index];
}

std::optional<double> TryNumber(QByteArrayView text) {
    return TryStrToFloat(std::string_view(text.data(), static_cast<size_t>(text.size())));
}

double Number(QByteArrayView text) {
    if (const auto value = TryNumber(text))
        return *value;
    throw ConversionError("'" + text.toByteArray().left(64).toStdString() +
                          "' is not a valid floating point value");
}

double NumberOr(QByteArrayView text, double fallback) {
    return TryNumber(text).value_or(fallback);
}

double NumberOrZeroIfEmpty(QByteArrayView text) {
    return text.isEmpty() ? 0.0 : Number(text);
}

// Converting an out-of-range double to float is undefined in C++, so 1e39 saturates to +infinity
// instead.
float ToSingle(double value) {
    constexpr double limit = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > limit)
        return std::numeric_limits<float>::infinity();
    if (value < -limit)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

QByteArray JsonValue(QByteArrayView key, QByteArrayView text) {
    QByteArray quoted;
    quoted.reserve(key.size() + 2);
    quoted.append('"').append(key).append('"');
    QByteArrayView s = text;
    // Example: key a in '{"a": "x","b":1}' gives ' "x"', with its space and quotes kept.
    const qsizetype at = s.indexOf(quoted);
    if (at >= 0)
        s = s.sliced(at);
    const qsizetype colon = s.indexOf(':');
    if (colon >= 0)
        s = s.sliced(colon + 1);
    const qsizetype comma = s.indexOf(',');
    if (comma < 0)
        return {};
    return s.first(comma).toByteArray();
}

// Order matters: "aab" with {"ab","a"} ends empty, with {"a","ab"} it ends "b".
QByteArray RemoveAll(QByteArray text, std::initializer_list<QByteArrayView> pieces) {
    for (QByteArrayView piece : pieces)
        text.replace(piece, QByteArrayView());
    return text;
}
