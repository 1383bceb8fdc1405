#pragma once

#include <QByteArrayView>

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

// QuoteLine: 34 fields as the list server sends them, or 35 with the store's minute key.
bool IsQuoteRecord(QByteArrayView line);
// BarLine: date, time, open, high, low, close, volume.
bool IsBarRecord(QByteArrayView line);
// TimeShareLine: date, minute, open, high, low, close, volume, average or "[@o]"; a spread line
// adds the two legs' closes.
bool IsTimeShareRecord(QByteArrayView line);

// True when some line of the text (CR LF, CR or LF ends a line) satisfies `isRecord`.
bool HoldsRecord(QByteArrayView text, bool (*isRecord)(QByteArrayView));
