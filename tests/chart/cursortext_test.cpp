// Arithmetic and texts of the crosshair: minute slots and clock labels, per-cent labels, bar
// dates, the info line and legend values, the cursor window and value, printf-style numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/chartformat.h"
#include "chart/cursortext.h"
#include "chartsupport.h"
#include "formula/tbian.h"

namespace {

TEST(CursorText, MinuteSlotAndClockUnderTheCursor) {
    struct Case {
        const char* market;
        int chartWidth;
        int cursorX;
        int slot;
        const char* clock;
    };
    const Case cases[] = {
        {"0904", 560, 100, 30, "10:00"}, // slot width (560 - 80) / 240 = 2
        {"0904", 560, 280, 120, "11:30"},
        {"0904", 560, 282, 121, "13:01"}, // the afternoon starts after the lunch break
        {"0904", 560, 40, 0, "09:30"},
        {"24", 1520, 1000, 960, "00:00"}, // 16:00 + 8 hours wraps
        {"24", 1520, 580, 540, "17:00"},
        {"24", 1520, 41, 1, "08:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const QString market = QString::fromLatin1(c.market);
        const auto slot = CursorMinuteSlot(c.cursorX, c.chartWidth, CursorMinuteSlots(market));
        ASSERT_TRUE(slot);
        EXPECT_EQ(*slot, c.slot);
        EXPECT_EQ(SlotClockText(*slot, market), QString::fromLatin1(c.clock));
    }
}

TEST(CursorText, ANarrowChartHasNoMinuteSlot) {
    for (const int width : {80, 60, 0, -5})
        EXPECT_FALSE(CursorMinuteSlot(50, width, 240)) << width;
    EXPECT_FALSE(CursorMinuteSlot(50, 560, 0));
    EXPECT_FALSE(CursorMinuteSlot(std::numeric_limits<int>::max(), 81, 1440));
}

TEST(CursorText, ClockBoxNeverStartsLeftOfTheStrip) {
    const ClockBox nearStrip = TimeLabelBox(45, 20);
    EXPECT_EQ(nearStrip.Left, 40);
    EXPECT_EQ(nearStrip.Right, 80);
    EXPECT_EQ(nearStrip.TextX, 41);
    const ClockBox inside = TimeLabelBox(500, 20);
    EXPECT_EQ(inside.Left, 480);
    EXPECT_EQ(inside.Right, 520);
    EXPECT_EQ(inside.TextX, 483);
}

TEST(CursorText, PercentFromThePreviousClose) {
    struct Case {
        double value, prevClose, scaleMin, scaleMax;
        const char* text; // nullptr: only the empty box
    };
    const Case cases[] = {
        {11, 10, 5, 25, "10.00%"},  {21, 10, 5, 25, "110.0%"}, // past 100 per cent one decimal
        {5, 10, 12, 20, nullptr},   // 50 % with the close outside the scale
        {5, 10, 0, 20, "50.00%"},   // inside the scale any distance shows
        {9.8, 10, 12, 20, "2.00%"}, // outside the scale but near
        {13, 10, 10, 20, nullptr},  // the scale's edge is outside ("strictly between")
    };
    for (const Case& c : cases) {
        const auto text = CursorPercentText(c.value, c.prevClose, c.scaleMin, c.scaleMax);
        if (c.text == nullptr) {
            EXPECT_FALSE(text) << c.value;
        } else {
            ASSERT_TRUE(text) << c.value;
            EXPECT_EQ(*text, QString::fromLatin1(c.text));
        }
    }
}

TEST(CursorText, DateLabelPerPeriod) {
    const auto none = std::optional<double>();
    struct Case {
        std::optional<double> date, time;
        int period;
        const char* market;
        const char* label;
    };
    const Case cases[] = {
        {20240105, none, 7, "24", "2024/01/05"},
        {20240105, 1630, 9, "24", "2024/01/05"},       // days and longer ignore the time
        {20240105, 1630, 2, "24", "2024/01/06 00:30"}, // 16:30 + 8 is the next day
        {20241231, 1630, 2, "24", "2025/01/01 00:30"},
        {20240105, 130, 2, "24", "2024/01/05 09:30"},
        {20240105, 1030, 2, "0904", "2024/01/05 10:30"}, // stocks keep their clock
        {20240105, 1030, 5, "2407", "2024/01/05 10:30"},
        // Unshifted times keep their own date (before 08:00 they used to read the next day).
        {20261213, 100, 4, "2409", "2026/12/13 01:00"},
        {20261213, 730, 5, "2407", "2026/12/13 07:30"},
        {20261213, 100, 6, "2409", "2026/12/13 01:00"},
        {20261213, 1600, 4, "2407", "2026/12/13 16:00"},
        {20261213, 1600, 4, "24", "2026/12/14 00:00"},
        {20261213, 100, 5, "24", "2026/12/13 09:00"},
        // Served in the first hour of the day, shown from 08:00 on: still the served day.
        {20261213, 0, 2, "24", "2026/12/13 08:00"},
        {20261213, 30, 2, "24", "2026/12/13 08:30"},
        {20261213, 59, 1, "24", "2026/12/13 08:59"},
        {20261213, 1559, 1, "24", "2026/12/13 23:59"},
        {20261213, 0, 7, "2409", "2026/12/13"},
        {20240105, none, 2, "24", ""}, // a minute bar without its time has no label
        {none, none, 7, "24", ""},     // nor a day bar without its date
        {none, 1630, 2, "24", "00:30"},
        {std::nan(""), none, 7, "24", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarDateLabel(c.date, c.time, c.period, QString::fromLatin1(c.market)),
                  QString::fromUtf8(c.label))
            << c.label;
}

// Four series of bars: open, high, low, close.
struct Bars {
    Bars(std::vector<double> o, std::vector<double> h, std::vector<double> l, std::vector<double> c)
        : open(QStringLiteral("open"), 0), high(QStringLiteral("high"), 0),
          low(QStringLiteral("low"), 0), close(QStringLiteral("close"), 0) {
        open.SetData(o, static_cast<int>(o.size()));
        high.SetData(h, static_cast<int>(h.size()));
        low.SetData(l, static_cast<int>(l.size()));
        close.SetData(c, static_cast<int>(c.size()));
    }
    Tbian open, high, low, close;
};

TEST(CursorText, InfoLineItemsAndWhereTheyStop) {
    Bars bars({10, 11, 12}, {12, 13, 14}, {9, 10, 11}, {11, 12.5, 0});
    const QString f = QStringLiteral("%8.2f");
    const InfoLine second = InfoLineItems(f, &bars.open, &bars.high, &bars.low, &bars.close, 1);
    // b = 1: no change and range items.
    EXPECT_TRUE(second.Complete);
    EXPECT_EQ(second.Items,
              (QStringList{QStringLiteral("开 11.00"), QStringLiteral("高 13.00"),
                           QStringLiteral(" 低 10.00"), QStringLiteral(" 收 12.50")}));
    // A close of 0 shows no ratios either.
    EXPECT_EQ(InfoLineItems(f, &bars.open, &bars.high, &bars.low, &bars.close, 2).Items.size(), 4);

    Bars more({10, 11, 12}, {12, 13, 14}, {9, 10, 11}, {11, 12.5, 12});
    const InfoLine third = InfoLineItems(f, &more.open, &more.high, &more.low, &more.close, 2);
    ASSERT_EQ(third.Items.size(), 6);
    EXPECT_EQ(third.Items[4], QStringLiteral(" 幅 -0.50(-4.00%)"));
    EXPECT_EQ(third.Items[5], QStringLiteral(" 振 3.00(24.00%)"));

    // A missing series ends the line after the items before it.
    const InfoLine noLow = InfoLineItems(f, &more.open, &more.high, nullptr, &more.close, 2);
    EXPECT_FALSE(noLow.Complete);
    EXPECT_EQ(noLow.Items.size(), 2);
    // A previous close of 0 cannot divide: the line stops after the close.
    Bars zero({10, 11, 12}, {12, 13, 14}, {9, 10, 11}, {11, 0, 12});
    const InfoLine stopped = InfoLineItems(f, &zero.open, &zero.high, &zero.low, &zero.close, 2);
    EXPECT_FALSE(stopped.Complete);
    EXPECT_EQ(stopped.Items.size(), 4);
    // A bar outside the series (the last bar's neighbour, a negative one) reads nothing.
    for (const int bar : {3, -1, SeriesCapacity})
        EXPECT_TRUE(
            InfoLineItems(f, &more.open, &more.high, &more.low, &more.close, bar).Items.isEmpty())
            << bar;
}

TEST(CursorText, LegendValueAtTheBar) {
    Tbian ma(QStringLiteral("ma5"), 0);
    const std::vector<double> values{1.5, 2.25};
    ma.SetData(values, 2);
    EXPECT_EQ(LegendValueText(QStringLiteral("ma5"), QStringLiteral("%8.2f"), &ma, 1),
              QStringLiteral("MA5:    2.25"));
    EXPECT_FALSE(LegendValueText(QStringLiteral("ma5"), QStringLiteral("%8.2f"), &ma, 2));
    EXPECT_FALSE(LegendValueText(QStringLiteral("x"), QStringLiteral("%8.2f"), nullptr, 0));
}

TEST(CursorText, CursorWindowAndValue) {
    const std::vector<int> heights{290, 145, 147};
    struct Case {
        int cursorY, index, y;
    };
    for (const Case& c : {Case{100, 0, 100}, Case{290, 0, 290}, Case{300, 1, 10}, Case{500, 2, 65},
                          Case{600, 2, 165}, Case{-2, 0, -2}}) {
        const CursorWindowHit hit = CursorWindow(heights, c.cursorY);
        EXPECT_EQ(hit.Index, c.index) << c.cursorY;
        EXPECT_EQ(hit.Y, c.y) << c.cursorY;
    }
    // Window 0 of the K-line view starts its plot four lines down.
    EXPECT_DOUBLE_EQ(*CursorValue(100, 2, 4 * 16 + 20, 4, 16), 90);
    EXPECT_DOUBLE_EQ(*CursorValue(100, 2, 16 + 20, 1, 16), 90);
    EXPECT_FALSE(CursorValue(100, 0, 50, 1, 16));
    EXPECT_FALSE(CursorValue(100, std::nan(""), 50, 1, 16));
}

TEST(ChartFormat, PrintfStyleNumbers) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%8.2f", 12.5, "   12.50"},
        {"%8.4f", 0.5, "  0.5000"},
        {"%8.0f", 4000.4, "    4000"},
        {"%6.2f%%", 4.1666, "  4.17%"},
        {"%5.1f万", 25.5, " 25.5万"},
        {"%.0f", 1000, "1000"},
        {"%16.0f", -1500, "           -1500"},
        {"%7.4f", 1.99, " 1.9900"},
        {"%.2f", 0.125, "0.13"},
        {"%.1f%%", 110, "110.0%"},
        {"%8.2f", 123456789.0, "123456789.00"}, // wider than 8
        {"no number", 1, "no number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintfFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text))
            << c.format;
    EXPECT_EQ(ClockText(9, 5), QStringLiteral("09:05"));
    EXPECT_EQ(ShiftedHour(16), 0);
    EXPECT_EQ(ShiftedHour(15), 23);
    EXPECT_TRUE(ShowsLocalClock(QStringLiteral("2407")));
    EXPECT_FALSE(ShowsLocalClock(QStringLiteral("24")));
}

} // namespace
