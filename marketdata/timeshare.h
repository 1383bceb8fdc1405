#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Pure builders over the data server's text formats. A TimeShareLine is date, minute (hhmm as a
// number), open, high, low, close, volume, average ("[@o]": the reader computes it); a BarLine
// is date, time, open, high, low, close, volume. Results end every line with CR LF.

// Bars labelled with this time are not read.
inline constexpr QByteArrayView kMidnightBarTime = "2400";

// True when the readers read bars from the text: the chart reads every line that is not blank,
// the history merge dates an answer by its first line and the cache by its last, so every line
// is one the bar reader reads (blank lines only between them and after the last, which the
// cache does not keep), and one is a whole BarLine record that is not a "2400" bar. Only such an
// answer may replace the shown bars or a cached history.
bool HoldsBarLine(QByteArrayView text);
// True when the first line, where the chart's walk and a past day's grid start, is a
// TimeShareLine record that the walk stores: a lone line of minute 0 ends the walk at its first
// slot, unstored. Only such an answer may replace the shown time-share or a day file.
bool HoldsTimeShareLine(QByteArrayView text);
// True when today's grid (BuildTodayTimeShare) takes a TimeShareLine record from the text: it
// passes over blank ends and lines without a minute, stops at an empty line and skips the
// evening hours. Only such an answer may replace a kept server text.
bool FillsTodayGrid(QByteArrayView text);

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
// Runs of one minute collapse to their last line. Log records dated other than `serverDate` are
// passed over.
TodayTimeShare BuildTodayTimeShare(QByteArrayView serverText, QByteArrayView minuteLog,
                                   QByteArrayView serverDate);
// One past day on the full grid of 1440 minutes; a minute without a line takes the values of the
// next later line (or of the last line after the data ends). Empty for an empty text.
QByteArray FillDayGrid(QByteArrayView dayText);
// Where the cached history is cut for the recent bars: day, week and month bars by their date
// alone; intraday bars by date and time, so a recent answer starting mid-day keeps the day's
// earlier cached bars.
enum class BarCut { ByDate, ByDateAndTime };
// The cut for a history key (code + period suffix): by date and time for the intraday suffixes
// "m1", "m5", "m15", "m30", "h1" and "m240", by date for any other.
BarCut BarCutOfKey(QByteArrayView key);
// The cached history without its bars from the first recent bar on, then the recent bars; a bar
// comes before it by its date (compared as text), or for `ByDateAndTime` on the same date by its
// time as a number (a time that is no clock counts as not before). The cut runs from the last
// bar backwards and stops at the first bar before. Blank lines are no bars: the cut and the
// reach test pass over them and the result holds none. `reaches` is false (and the result
// empty) when the history holds no bar or its last bar comes before the first recent bar: then
// the whole history must be fetched.
QByteArray MergeBars(QByteArrayView history, QByteArrayView recent, BarCut cut, bool* reaches);
// The minute (field 1) of a time-share line, or -1 when it is not a number.
int MinuteOfLine(QByteArrayView line);
