// Readers of the maker servers' bar, time-share and tick texts, and the live-merge rule.
#include <gtest/gtest.h>

#include "chart/parse_maker.h"
#include "chart/parse_text.h"
#include "chartsupport.h"
#include "platform/delphi.h"

namespace {

QList<QByteArrayView> viewsOf(const QList<QByteArray>& lines) {
    return {lines.begin(), lines.end()};
}

QByteArray barLine(int date, int time, double close) {
    return QByteArray::number(date) + ',' + QByteArray::number(time).rightJustified(4, '0') +
           ",1,2,0.5," + QByteArray::number(close) + ",100";
}

TEST(ReadBarLines, FieldsSkipsAndErrors) {
    const QList<QByteArray> lines = {"20130710,0930,10,12,9,11,500", "20130710,2400,1,1,1,1,1", "",
                                     "20130711,0935,11,13,10,12,x"};
    QList<QByteArray> last;
    const BarColumns bars = ReadBarLines(viewsOf(lines), &last);
    ASSERT_EQ(bars.Count(), 2);
    EXPECT_EQ(bars.Date[0], 20130710);
    EXPECT_EQ(bars.Time[0], 930);
    EXPECT_EQ(bars.Open[0], 10);
    EXPECT_EQ(bars.High[0], 12);
    EXPECT_EQ(bars.Low[0], 9);
    EXPECT_EQ(bars.Close[0], 11);
    EXPECT_EQ(bars.Vol[0], 500);
    EXPECT_EQ(bars.Vol[1], 0) << "a volume that is not a number counts as 0";
    EXPECT_EQ(last.value(0), "20130711");

    for (const char* bad : {"x,0930,1,1,1,1,1", "20130710,0930,1,1,1,,1", "20130710,0930,1"}) {
        SCOPED_TRACE(bad);
        const QList<QByteArray> withBad = {"20130710,0930,10,12,9,11,500", bad};
        EXPECT_THROW(ReadBarLines(viewsOf(withBad)), ConversionError);
    }
}

TEST(ReadBarLines, KeepsTheNewestBars) {
    // Used to keep the oldest 5000 lines, so the newest 1000 bars never showed.
    QList<QByteArray> lines;
    for (int i = 0; i < 6000; ++i)
        lines.append(barLine(20000000 + i, 930, i));
    lines.insert(5500, "20990101,2400,1,1,1,1,1");
    const BarColumns bars = ReadBarLines(viewsOf(lines));
    ASSERT_EQ(bars.Count(), kMaxKDataBars);
    EXPECT_EQ(bars.Close.front(), 1000);
    EXPECT_EQ(bars.Close.back(), 5999);
    // Lines older than the kept bars are not read, so a damaged old line does no harm.
    lines[0] = "damaged";
    EXPECT_EQ(ReadBarLines(viewsOf(lines)).Count(), kMaxKDataBars);
}

QList<QByteArray> tsLines(std::initializer_list<std::pair<int, double>> minutes) {
    QList<QByteArray> lines;
    for (const auto& [hhmm, cum] : minutes)
        lines.append("20130716," + QByteArray::number(hhmm).rightJustified(4, '0') + ",1,1,1," +
                     QByteArray::number(hhmm / 100.0) + ',' + QByteArray::number(cum) + ",[@o]");
    return lines;
}

TEST(ReadTimeShareLines, MorningAndAfternoonSessions) {
    QList<QByteArray> lines;
    double cum = 1000;
    for (int h = 9; h <= 14; ++h)
        for (int m = 0; m < 60; ++m) {
            const int t = h * 100 + m;
            if ((t >= 930 && t <= 1129) || (t >= 1300 && t <= 1459)) {
                cum += 10;
                lines += tsLines({{t, cum}});
            }
        }
    ASSERT_EQ(lines.size(), 240);
    const TimeShareColumns ts = ReadTimeShareLines(viewsOf(lines), false);
    // The walk ends at the 1459 line (slot 899), which is not stored.
    EXPECT_EQ(ts.Count, 899);
    // Slots before the first line repeat it with its whole volume.
    EXPECT_EQ(ts.Close[0], 9.30);
    EXPECT_EQ(ts.Vol[0], 1010);
    EXPECT_EQ(ts.Time[0], 930);
    EXPECT_EQ(ts.Vol[569], 1010);
    EXPECT_EQ(ts.Vol[570], 0) << "the 0930 line itself";
    EXPECT_EQ(ts.Vol[571], 10);
    EXPECT_EQ(ts.Time[571], 931);
    // The midday gap repeats the 1129 line with volume 0.
    EXPECT_EQ(ts.Close[700], 11.29);
    EXPECT_EQ(ts.Vol[700], 0);
    EXPECT_EQ(ts.Time[700], 1129);
    EXPECT_EQ(ts.Date[700], 20130716);
}

TEST(ReadTimeShareLines, EdgesOfTheWalk) {
    // A first line at 0000 fills slot 0 with its whole volume.
    auto ts = ReadTimeShareLines(viewsOf(tsLines({{0, 50}, {1, 60}, {2, 65}})), false);
    EXPECT_EQ(ts.Count, 2);
    EXPECT_EQ(ts.Vol[0], 50);
    EXPECT_EQ(ts.Vol[1], 10);
    // A falling cumulative volume gives the line's own volume.
    ts = ReadTimeShareLines(viewsOf(tsLines({{0, 50}, {1, 20}, {2, 65}})), false);
    EXPECT_EQ(ts.Vol[1], 20);
    // Market type "2409": the first 61 slots carry volume 1.
    ts = ReadTimeShareLines(viewsOf(tsLines({{100, 50}, {102, 70}, {103, 80}})), true);
    EXPECT_EQ(ts.Count, 63);
    EXPECT_EQ(ts.Vol[60], 1);
    EXPECT_EQ(ts.Vol[62], 20);
    // A blank or short line, or a minute that is not an integer, ends the walk there.
    for (const char* stop : {"", "20130716,0002,1", "20130716,02x,1,1,1,1,1,[@o]"}) {
        SCOPED_TRACE(stop);
        QList<QByteArray> lines = tsLines({{0, 50}, {1, 60}});
        lines.append(stop);
        lines += tsLines({{3, 70}});
        EXPECT_EQ(ReadTimeShareLines(viewsOf(lines), false).Count, 2);
    }
    // A text whose last minute is never met walks every slot of the day.
    ts = ReadTimeShareLines(viewsOf(tsLines({{0, 1}, {2, 2}, {9999, 3}})), false);
    EXPECT_EQ(ts.Count, kMinutesPerDay - 1);
    // So does a line whose close, volume or average is no number: the slots before it are
    // read (these used to throw, and nothing was fed).
    for (const char* bad : {"20130716,0002,1,1,1,x,5,[@o]", "20130716,0002,1,1,1,1,x,[@o]",
                            "20130716,0002,1,1,1,1,5,avg", "20130716,0002,1,1,1,1,5",
                            "20130716,0002,1,1,1,,5,[@o]", ",2,,,", "x,0002,1,1,1,1,5,[@o]"}) {
        SCOPED_TRACE(bad);
        QList<QByteArray> lines = tsLines({{0, 50}, {1, 60}});
        lines.append(bad);
        lines += tsLines({{3, 70}, {4, 80}});
        EXPECT_EQ(ReadTimeShareLines(viewsOf(lines), false).Count, 2);
        // As the first line it leaves nothing to feed.
        lines.remove(0, 2);
        EXPECT_EQ(ReadTimeShareLines(viewsOf(lines), false).Count, 0);
    }
}

// A 35-field quote line as the store hands it out.
QByteArray quoteLine(const char* last, const char* volume, const char* time,
                     const char* date = "2013-07-16") {
    QList<QByteArray> f(35, "0");
    f[0] = "AuTD";
    f[4] = last;
    f[9] = volume;
    f[31] = date;
    f[32] = time;
    f[33] = "2409";
    f[34] = "1015";
    return f.join(',');
}

TEST(RebuildTicks, VolumeThenPriceChanges) {
    const QByteArray text = quoteLine("10", "100", "10:00:00") + "\r\n" +
                            quoteLine("10", "100", "10:00:03") + "\r\n" + // first price
                            quoteLine("11", "100", "10:00:06") + "\r\n" + // price tick
                            quoteLine("11", "150", "10:00:09") + "\r\n" + // volume tick
                            quoteLine("12", "150", "10:00:08") + "\r\n" + // earlier: skipped
                            "short,line\r\n" + quoteLine("x", "170", "10:00:12") +
                            "\r\n" +                                     // unreadable
                            quoteLine("13", "", "10:00:15") + "\r\n" +   // price tick
                            quoteLine("13", "160", "00:00:10") + "\r\n"; // just after midnight
    const TickRebuild r = RebuildTicks(text);
    // A volume tick does not set the price the price rule compares with.
    ASSERT_EQ(r.Ticks.size(), 6U);
    const struct {
        const char* time;
        double price, volume;
    } expected[] = {{"10:00:00", 10, 100}, {"10:00:03", 10, 0}, {"10:00:06", 11, 0},
                    {"10:00:09", 11, 50},  {"10:00:15", 13, 0}, {"00:00:10", 13, 10}};
    for (size_t i = 0; i < r.Ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Ticks[i].TimeText, expected[i].time);
        EXPECT_EQ(r.Ticks[i].Price, expected[i].price);
        EXPECT_EQ(r.Ticks[i].Volume, expected[i].volume);
    }
    EXPECT_EQ(r.LastVolume, 160);
    // A price tick passes before a quarter past midnight, a volume tick only before 00:00:15.
    const QByteArray lateText = quoteLine("10", "100", "23:59:00") + "\r\n" +
                                quoteLine("10", "120", "00:01:00") + "\r\n" +
                                quoteLine("11", "120", "00:14:00");
    const TickRebuild late = RebuildTicks(lateText);
    ASSERT_EQ(late.Ticks.size(), 3U);
    EXPECT_EQ(late.Ticks[1].TimeText, "00:01:00");
    EXPECT_EQ(late.Ticks[1].Volume, 0);
    EXPECT_EQ(late.Ticks[2].TimeText, "00:14:00");
    EXPECT_EQ(late.Ticks[2].Volume, 20);
    EXPECT_TRUE(RebuildTicks("").Ticks.empty());
}

TEST(RebuildTicks, ALaterDateStartsTheDayOver) {
    struct Line {
        const char* date;
        const char* time;
        const char* last;
        const char* volume;
    };
    struct Tick {
        const char* time;
        double price, volume;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<Tick> ticks;
        std::optional<double> lastVolume;
    };
    const Case cases[] = {
        // Today's lines used to be "earlier" than yesterday's close and were skipped: the ticks
        // stayed yesterday's and the last volume 66185.
        {"the exchange open",
         {{"2026-12-13", "15:30:58", "262.3", "66183"},
          {"2026-12-13", "15:30:59", "262.3", "66185"},
          {"2026-12-14", "09:00:00", "262.5", "2"},
          {"2026-12-14", "09:00:04", "262.6", "11"}},
         {{"09:00:00", 262.5, 2}, {"09:00:04", 262.6, 9}},
         11},
        {"dates written with dots and slashes",
         {{"2026.12.13", "15:30:59", "262.3", "66185"}, {"2026/12/14", "09:00:00", "262.5", "2"}},
         {{"09:00:00", 262.5, 2}},
         2},
        // The day's volume starts from nothing again: an equal total is a new day's trade.
        {"the same total on the new day",
         {{"2026-12-13", "10:00:00", "262.3", "5"}, {"2026-12-14", "10:00:05", "262.3", "5"}},
         {{"10:00:05", 262.3, 5}},
         5},
        // So does the price: the new day's first price is a tick.
        {"the same price on the new day",
         {{"2026-12-13", "10:00:00", "262.3", ""}, {"2026-12-14", "10:00:05", "262.3", ""}},
         {{"10:00:05", 262.3, 0}},
         std::nullopt},
        // Without a volume tick on the new day there is no last volume: yesterday's total is
        // not today's.
        {"no volume on the new day",
         {{"2026-12-13", "15:30:59", "262.3", "66185"}, {"2026-12-14", "09:00:00", "262.5", ""}},
         {{"09:00:00", 262.5, 0}},
         std::nullopt},
        // A line of the ended day after the new day's (a lagging server) used to give a tick
        // of 66183.
        {"a late line of the day before",
         {{"2026-12-14", "09:00:00", "262.5", "2"},
          {"2026-12-13", "15:30:59", "262.3", "66185"},
          {"2026-12-14", "09:00:04", "262.6", "11"}},
         {{"09:00:00", 262.5, 2}, {"09:00:04", 262.6, 9}},
         11},
        // The maker's day rolls with its clock at midnight: the day starts over there too.
        {"the maker's midnight",
         {{"2026-12-13", "23:59:40", "1283.1", ""},
          {"2026-12-13", "23:59:50", "1283.2", ""},
          {"2026-12-14", "00:00:10", "1283.0", ""}},
         {{"00:00:10", 1283.0, 0}},
         std::nullopt},
        // A line without a date is read in the day it comes in.
        {"a line without a date",
         {{"2026-12-14", "09:00:00", "262.5", "2"}, {"", "09:00:04", "262.6", "11"}},
         {{"09:00:00", 262.5, 2}, {"09:00:04", 262.6, 9}},
         11},
        // One date: the times rise, with the wrap just after midnight.
        {"one date",
         {{"2026-12-14", "23:59:58", "262.5", "20"},
          {"2026-12-14", "09:00:04", "262.6", "30"},
          {"2026-12-14", "00:00:10", "262.6", "31"}},
         {{"23:59:58", 262.5, 20}, {"00:00:10", 262.6, 11}},
         31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text;
        for (const Line& l : c.lines)
            text += quoteLine(l.last, l.volume, l.time, l.date) + "\r\n";
        const TickRebuild r = RebuildTicks(text);
        EXPECT_EQ(r.LastVolume, c.lastVolume);
        EXPECT_EQ(r.Ticks.size(), c.ticks.size());
        if (r.Ticks.size() != c.ticks.size())
            continue;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.Ticks[i].TimeText, QByteArray(c.ticks[i].time));
            EXPECT_EQ(r.Ticks[i].Price, c.ticks[i].price);
            EXPECT_EQ(r.Ticks[i].Volume, c.ticks[i].volume);
        }
    }
}

TEST(DecideBarMerge, EveryPeriodAndMidnight) {
    const std::optional<double> none;
    struct Case {
        const char* name;
        int period;
        std::optional<double> lastTime, lastDate;
        double minuteKey;
        int tradeDay;
        BarMerge action;
        double time;
    };
    const Case cases[] = {
        {"1 min, same minute", 1, 1005, 20130716, 1005, 20130716, BarMerge::Update, 0},
        {"1 min, next minute", 1, 1005, 20130716, 1006, 20130716, BarMerge::Append, 1006},
        {"1 min, past midnight", 1, 2359, 20130716, 0, 20130717, BarMerge::Append, 0},
        {"1 min, no bar", 1, none, none, 930, 20130716, BarMerge::Append, 930},
        // Used to update bars that were not there: some series took a value, others none.
        {"1 min, no bar, a key below any clock", 1, none, none, -20000000, 20130716,
         BarMerge::Append, -20000000},
        // A late quote used to append a bar before the newest: 1029, 1030, 1031, 1030.
        {"1 min bar 1031, a late quote of 1030", 1, 1031, 20261213, 1030, 20261213,
         BarMerge::Update, 0},
        {"1 min bar 1031, minute 1032", 1, 1031, 20261213, 1032, 20261213, BarMerge::Append, 1032},
        {"1 min bar 2359, minute 0 of the same trading day", 1, 2359, 20261213, 0, 20261213,
         BarMerge::Append, 0},
        // Used to merge into the previous day's bar of the same minute.
        {"1 min, same minute of a later day", 1, 1005, 20130716, 1005, 20130717, BarMerge::Append,
         1005},
        // The first bar carries its bucket's end, so the bucket's next quote updates it.
        {"5 min, no bar", 2, none, none, 931, 20130716, BarMerge::Append, 935},
        {"5 min, inside the bar", 2, 1005, 20130716, 1003, 20130716, BarMerge::Update, 0},
        // A bar labelled 1005 covers 1000 to 1004: its label's minute starts the next bar.
        {"5 min, the minute of the bar's label", 2, 1005, 20130716, 1005, 20130716,
         BarMerge::Append, 1010},
        {"5 min bar 1610, minute 1605", 2, 1610, 20261213, 1605, 20261213, BarMerge::Update, 0},
        {"5 min bar 1610, minute 1609", 2, 1610, 20261213, 1609, 20261213, BarMerge::Update, 0},
        {"5 min bar 1610, minute 1610", 2, 1610, 20261213, 1610, 20261213, BarMerge::Append, 1615},
        {"5 min bar 1610, minute 1614", 2, 1610, 20261213, 1614, 20261213, BarMerge::Append, 1615},
        {"5 min bar 1610, minute 1615", 2, 1610, 20261213, 1615, 20261213, BarMerge::Append, 1620},
        {"15 min bar 1615, minute 1614", 3, 1615, 20261213, 1614, 20261213, BarMerge::Update, 0},
        {"15 min bar 1615, minute 1615", 3, 1615, 20261213, 1615, 20261213, BarMerge::Append, 1630},
        {"60 min bar 1600, minute 1600", 5, 1600, 20261213, 1600, 20261213, BarMerge::Append, 1700},
        // The day's last bucket used to append a bar labelled 2400, shown as 08:00 of the served
        // day on a shifted clock; servers label it 2359.
        {"5 min bar 2355, minute 2355", 2, 2355, 20261213, 2355, 20261213, BarMerge::Append, 2359},
        {"60 min bar 2300, minute 2300", 5, 2300, 20261213, 2300, 20261213, BarMerge::Append, 2359},
        {"60 min bar 2359, minute 2330", 5, 2359, 20261213, 2330, 20261213, BarMerge::Update, 0},
        {"240 min bar 2000, minute 2000", 6, 2000, 20261213, 2000, 20261213, BarMerge::Append,
         2359},
        {"240 min bar 2359, minute 2359", 6, 2359, 20261213, 2359, 20261213, BarMerge::Update, 0},
        // Servers label the day's last bucket 2359: its minutes update it.
        {"5 min bar 2359, minute 2357", 2, 2359, 20261213, 2357, 20261213, BarMerge::Update, 0},
        {"60 min bar 2359, minute 2310", 5, 2359, 20261213, 2310, 20261213, BarMerge::Update, 0},
        {"240 min bar 2359, minute 2130", 6, 2359, 20261213, 2130, 20261213, BarMerge::Update, 0},
        {"5 min bar 2359, next day's minute 0", 2, 2359, 20261213, 0, 20261214, BarMerge::Append,
         5},
        {"5 min bar 2400, minute 2357", 2, 2400, 20261213, 2357, 20261213, BarMerge::Update, 0},
        {"5 min, next bucket", 2, 1005, 20130716, 1006, 20130716, BarMerge::Append, 1010},
        {"5 min, into the next hour", 2, 1005, 20130716, 1056, 20130716, BarMerge::Append, 1100},
        {"15 min", 3, 1000, 20130716, 1001, 20130716, BarMerge::Append, 1015},
        {"30 min", 4, 1030, 20130716, 1045, 20130716, BarMerge::Append, 1100},
        {"60 min", 5, 1000, 20130716, 1001, 20130716, BarMerge::Append, 1100},
        {"240 min, buckets from midnight", 6, 800, 20130716, 1003, 20130716, BarMerge::Append,
         1200},
        // Used to stay in the "2400" bar for the whole next day.
        {"5 min after a 2400 bar", 2, 2400, 20130716, 3, 20130717, BarMerge::Append, 5},
        {"5 min, clock wrapped, same date", 2, 2355, 20130717, 1, 20130717, BarMerge::Append, 5},
        // Twelve hours back is the next half of the day, not a late quote.
        {"5 min, clock exactly 12 hours back", 2, 1300, 20261213, 100, 20261213, BarMerge::Append,
         105},
        {"5 min, clock 11:59 back", 2, 1300, 20261213, 101, 20261213, BarMerge::Update, 0},
        // Minute keys of "2409" run 8 hours behind the clock: the night session ends at 1830 and
        // the day session of the same date starts at 0100.
        {"5 min, shifted keys, night to day session", 2, 1830, 20130716, 100, 20130716,
         BarMerge::Append, 105},
        {"5 min, shifted keys, day to night session", 2, 730, 20130716, 1200, 20130716,
         BarMerge::Append, 1205},
        {"60 min, new day", 5, 1500, 20130716, 900, 20130717, BarMerge::Append, 1000},
        {"5 min, late quote of the bar", 2, 1010, 20130716, 1004, 20130716, BarMerge::Update, 0},
        {"day, no bar yet", 7, none, none, 931, 20130716, BarMerge::Append, 931},
        {"day, same date", 7, 0, 20130716, 0, 20130716, BarMerge::Update, 0},
        {"day, new date at minute 0", 7, 0, 20130716, 0, 20130717, BarMerge::Append, 0},
        // Used to merge the whole new day into the previous day's bar.
        {"day, new date at 0931", 7, 0, 20130716, 931, 20130717, BarMerge::Append, 931},
        {"day, older quote", 7, 0, 20130716, 931, 20130715, BarMerge::Update, 0},
        {"day, same odd date (not exact as a float)", 7, 0, 20130717, 5, 20130717, BarMerge::Update,
         0},
        {"week", 8, 0, 20130716, 931, 20130717, BarMerge::None, 0},
        {"month", 9, 0, 20130716, 931, 20130717, BarMerge::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarMergeStep step =
            DecideBarMerge(c.period, c.lastTime, c.lastDate, c.minuteKey, c.tradeDay);
        EXPECT_EQ(step.Action, c.action);
        if (c.action == BarMerge::Append) {
            EXPECT_EQ(step.Time, c.time);
        }
    }
    EXPECT_THROW(DecideBarMerge(2, 1000, 20130716, 1e20, 20130716), ConversionError);
}

TEST(KeyInBarClock, ForwardByTheDisplayShiftWithinTheDay) {
    // 4000: a key of a day or more is taken within the day before the shift.
    const std::pair<double, double> cases[] = {
        {730, 1530}, {0, 800}, {1559, 2359}, {1600, 0}, {1710, 110},
        {2359, 759}, {-1, -1}, {1e20, 1e20}, {4000, 0},
    };
    for (const auto& [key, shown] : cases)
        EXPECT_EQ(KeyInBarClock(key), shown) << key;
}

} // namespace
