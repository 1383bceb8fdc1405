#pragma once

#include <QDateTime>

// Date-times as a count of days since 1899-12-30 00:00 (the fraction is the time of day), the
// form the terminal keeps server clocks in. The values are wall-clock times without a zone.

// Days of the wall-clock date and time of `value` (its own date() and time(), zone ignored).
double DateTimeToDays(const QDateTime& value);
// The wall-clock date-time of a day count, held as a UTC value so no zone shifts it; 0 gives
// 1899-12-30 00:00. Millisecond precision.
QDateTime DaysToDateTime(double days);
// The local wall-clock time now, as days.
double NowDays();
