#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Pure builders over the data server's text formats. A TimeShareLine is date, minute (hhmm as a
// number), open, high, low, close, volume, average ("[@o]": the reader computes it); a BarLine
// is date, time, open, high, low, close, volume. Results end every line with CR LF.

// True when some line of the text is a BarLine record (IsBarRecord): only such an answer may
// replace a cached history.
bool HoldsBarLine(QByteArrayView text);
// The same for TimeShareLine, before an answer replaces a kept time-share text or a day file.
bool HoldsTimeShareLine(QByteArrayView text);

// Minutes of a day on the full grid (0000 to 2359).
constexpr int kFullGridMinutes = 1440;
// Minutes of today's grid: hours 0 to 23 without 21 and 22, and of hour 20 only minute 0.
constexpr int kTodayGridMinutes = 1261;

// Today's time-share and what the store keeps for the next build.
struct TodayTimeShare {
    QByteArray Result; // the grid lines without the newest minute, which is still running
    QByteArray Kept;   // the grid lines with the newest minute: the next build's server text
};

// Today's grid from the server's text and the store's minute log: for each grid minute the
// server's lines of that minute, then the log's lines not yet taken; a minute without a line
// between known minutes repeats the previous line's values under `serverDate` and its own minute.
// Runs of one minute collapse to their last line.
TodayTimeShare BuildTodayTimeShare(QByteArrayView serverText, QByteArrayView minuteLog,
                                   QByteArrayView serverDate);
// One past day on the full grid of 1440 minutes; a minute without a line takes the values of the
// next later line (or of the last line after the data ends). Empty for an empty text.
QByteArray FillDayGrid(QByteArrayView dayText);
// The cached history without its bars dated on or after the first recent bar, then the recent
// bars. `reaches` is false (and the result empty) when the history is blank or ends before the
// first recent bar: then the whole history must be fetched.
QByteArray MergeBars(QByteArrayView history, QByteArrayView recent, bool* reaches);
// The minute (field 1) of a time-share line, or -1 when it is not a number.
int MinuteOfLine(QByteArrayView line);
