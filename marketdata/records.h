#pragma once

#include <optional>

#include <QByteArrayView>
#include <QList>

// Whether a line of server text is a record of one of the maker's formats: the fields a reader
// takes as numbers read as numbers, dates and times read as such, and the field count is the
// format's own. Counting commas alone would take a web page for data. Pure functions.

// A decimal number as the readers take it (sign, digits, point, exponent), with no blanks.
bool IsNumberField(QByteArrayView field);
// Whether fields `first`..`last` of a split line are all numbers; the caller checks the count.
template <typename List> bool AllNumberFields(const List& fields, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (!IsNumberField(fields[i]))
            return false;
    return true;
}
// yyyymmdd of a real calendar day; `separators` first removes every "-", "." and "/".
bool IsDateField(QByteArrayView field, bool separators = false);
// A clock of one to four digits read as hhmm: hour 0..24, minute 0..59.
bool IsMinuteField(QByteArrayView field);
// "hh:mm:ss" (one or two digits each): hour 0..24, minute and second 0..59.
bool IsClockText(QByteArrayView field);

// `value` as a 32-bit float; nullopt when it is not finite or lies beyond the float range.
std::optional<float> toSingle(double value);
// (last - previous close) * 100 / previous close, or 0 when the previous close is not above 0.
// A result beyond the float range is infinite.
float changePercentOf(float last, float prevClose);

// The prices every source of a quote list gives.
struct QuotePrices {
    float PrevClosePrice = 0;
    float OpenPrice = 0;
    float HighPrice = 0;
    float LowPrice = 0;
    float LastPrice = 0;
};
// The prices of a quote line as the quote list reads them: fields 2 to 6 (open, previous close,
// last, high, low), each a number within the 32-bit float range, whose change per cent fits a
// float too. nullopt when one does not; `fields` holds at least seven.
std::optional<QuotePrices> ReadQuotePrices(const QList<QByteArrayView>& fields);

// QuoteLine: 34 fields as the list server sends them, or 35 with the store's minute key.
bool IsQuoteRecord(QByteArrayView line);
// BarLine: date, time, open, high, low, close, volume.
bool IsBarRecord(QByteArrayView line);
// TimeShareLine: date, minute, open, high, low, close, volume, average or "[@o]"; a spread line
// adds the two legs' closes.
bool IsTimeShareRecord(QByteArrayView line);

// Whether a text opens with a tag (its first byte that is no blank or control character is "<"):
// such a text is a web page and never counts as data, whatever line it holds.
bool OpensWithTag(QByteArrayView text);
// True when the text does not open with a tag and some line of it (CR LF, CR or LF ends a line)
// satisfies `isRecord`.
bool HoldsRecord(QByteArrayView text, bool (*isRecord)(QByteArrayView));
