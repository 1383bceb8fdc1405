#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "marketdata/timeshare.h"

// Readers of the maker servers' texts for the chart: bar lines, time-share lines and the raw
// quote lines of a tick list. Pure functions: they return values and never touch a chart.

// Bars of one "kdata" text, oldest first; every vector has Count() entries.
struct BarColumns {
    std::vector<double> Date, Time, Open, High, Low, Close, Vol;
    int Count() const { return static_cast<int>(Date.size()); }
    void Reserve(size_t n);
    void Append(double date, double time, double open, double high, double low, double close,
                double vol);
    void KeepNewest(size_t n);
};

// Bars a "kdata" text gives at most (the series capacity); the newest are kept.
constexpr int kMaxKDataBars = 5000;

// Reads BarLine lines (date, time, open, high, low, close, volume): bars with time "2400" and
// blank lines are skipped, the newest kMaxKDataBars bars are kept (older lines are not read).
// A date, time or price that is not a number throws ConversionError; a bad volume counts as 0.
// `lastFields` (optional) receives the fields of the last line read.
BarColumns ReadBarLines(const QList<QByteArrayView>& lines,
                        QList<QByteArray>* lastFields = nullptr);

// One day's time-share on the minute grid, slot s = minute of the day.
struct TimeShareColumns {
    std::vector<double> Date, Time, Close, Vol;
    int Count = 0; // slots to feed
};
// Minute slots of one day.
constexpr int kMinutesPerDay = 1440;

// Walks the minute slots of a day over TimeShareLine lines (date, hhmm, open, high, low, close,
// cumulative volume, average or "[@o]"). Gaps repeat the line consumed last with volume 0 (before
// the first line: the first line with its whole volume); the walk ends at a blank or short line,
// a line whose minute, date, close, volume or average is not a number, or when the last line is
// reached (which is not stored). `volumeOne` gives the first 61 slots volume 1. Never throws.
TimeShareColumns ReadTimeShareLines(const QList<QByteArrayView>& lines, bool volumeOne,
                                    QList<QByteArray>* lastFields = nullptr);

// One tick of the board's tick list.
struct TickRow {
    QByteArray TimeText;
    double Price = 0;
    double Volume = 0;
    QByteArray Note;
};

// Ticks rebuilt from raw quote lines (the store's tick list), and the last cumulative volume
// that gave a tick (nullopt when none did).
struct TickRebuild {
    std::vector<TickRow> Ticks;
    std::optional<double> LastVolume;
};
// A volume change gives a tick with the volume difference, else a price change a tick with
// volume 0; lines with fewer than 31 fields, without field 32 or with unreadable numbers are
// skipped. Within a date times must rise (a volume tick also passes before "00:00:15", a price
// tick before "00:15:00"). A line of a later date (field 31) starts the day over: the ticks so
// far are dropped and the volume, price and time compared with are reset; a line of an earlier
// date than the day reached is skipped. Lines without a readable date keep the day they are in.
TickRebuild RebuildTicks(QByteArrayView text);
// yyyymmdd of a quote date written with "-", "." or "/" separators; 0 when empty, nullopt when
// it is not a whole number.
std::optional<int> TradeDayOf(QByteArrayView field);

// What a live quote does to the newest bar of a K-line period.
enum class BarMerge { None, Update, Append };
struct BarMergeStep {
    BarMerge Action = BarMerge::None;
    double Time = 0; // time of an appended bar
};
// Periods are the chart's: 1..6 = 1, 5, 15, 30, 60, 240 minutes, 7 day, 8 week, 9 month.
// `lastTime` and `lastDate` are the newest bar's (nullopt when there is no bar), `minuteKey` the
// quote's hhmm and `tradeDay` its yyyymmdd. A 1-minute bar carries its minute, longer intraday
// bars the label of their bucket (BarLabel): a quote whose bar is labelled after the newest bar
// starts a bar, any other (a late quote among them) updates the newest. Besides the clock rules,
// an intraday bar is started when the quote is of a later day or its clock lies 12 hours or more
// before the newest bar's (past midnight), and a day bar for any quote of a later day. Throws
// ConversionError for a minute key beyond the integer range.
BarMergeStep DecideBarMerge(int period, std::optional<double> lastTime,
                            std::optional<double> lastDate, double minuteKey, int tradeDay);
// A minute key that the store took back to the time-share's grid, in the clock of the bars:
// forward by the display shift, wrapped within the day. A negative key, or one beyond the
// integer range, is returned as it is.
double KeyInBarClock(double minuteKey);
// The end of the bucket (hhmm) of minute `hhmm` in buckets of `minutes`, counted from midnight;
// 2400 for the day's last bucket.
long long BucketEnd(int hhmm, int minutes);
// The label of the bar minute `hhmm` falls in: its bucket's end, but 2359 for the day's last
// bucket, as the servers label that bar.
long long BarLabel(int hhmm, int minutes);
