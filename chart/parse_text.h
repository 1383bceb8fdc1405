#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Byte-level helpers shared by the chart's reply parsers. All are pure functions over the text
// they are given.

// One reply cut into its tag (the first line) and its payload lines. Views point into the text
// and live no longer than it.
struct TaggedText {
    QByteArrayView Tag;
    QList<QByteArrayView> Payload;
};
// The tag and payload of a reply; nullopt when the text is blank or has fewer than two lines.
std::optional<TaggedText> SplitTagged(QByteArrayView text);

// The elements of a reply line: an element ends at a comma or at a blank or control character
// outside double quotes; a double-quoted element is taken whole without its quotes ("" inside
// stands for one quote). Blanks around elements are skipped; a final comma adds an empty element.
QList<QByteArray> SplitDelimited(QByteArrayView line);

// Element `index` of `fields`, empty when there are fewer.
QByteArrayView FieldOf(const QList<QByteArray>& fields, int index);

// A whole-element decimal number (blanks around allowed); nullopt when it is not one.
std::optional<double> TryNumber(QByteArrayView text);
// The same, throwing ConversionError (platform/delphi.h) naming the text when it is not one.
double Number(QByteArrayView text);
// A number, or `fallback` when the text is not one.
double NumberOr(QByteArrayView text, double fallback);
// An empty text as 0, any other text as Number (so it throws when it is not one).
double NumberOrZeroIfEmpty(QByteArrayView text);
// A double narrowed to the 32-bit float of the board and tick records; values beyond the float
// range become infinities.
float ToSingle(double value);

// The raw value of "key" in a JSON-like text: everything from the quoted key on, past the first
// colon, up to the next comma; empty when no comma follows. Not trimmed, not unquoted.
QByteArray JsonValue(QByteArrayView key, QByteArrayView text);

// The text with every occurrence of each of `pieces` removed, in the order given.
QByteArray RemoveAll(QByteArray text, std::initializer_list<QByteArrayView> pieces);

// The values of `values` after the first `values.size() - keep` (all when there are fewer).
template <typename T> void KeepNewest(std::vector<T>& values, size_t keep) {
    if (values.size() > keep)
        values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(keep));
}
