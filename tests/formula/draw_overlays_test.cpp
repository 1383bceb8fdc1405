// Pane renderer overlays: info line, legend, date axis, info board, keyboard crosshair and
// period name.
#include <limits>

#include "draw_testing.h"

namespace {

using OverlayTest = PaneTest;

// The price pane below: rows v -> 182 - Trunc((v - 9.5) * 12), plot rows 56 .. 182.

// A maker market whose clock times are shown 8 hours later, or an exchange instrument's, shown
// as received.
QString marketOf(bool shifted) {
    return shifted ? QStringLiteral("24") : QStringLiteral("2409");
}

// Period 5 shows hour and minute, period 3 only the date and a space, and periods 4 and 7 a time
// as well. A shifted time adds 8 hours and rolls the date, so 16:30 becomes 00:30 of the next day
// and, at a month end, of the next month.
TEST_F(OverlayTest, InfoLineShowsTheLastBarWithTheDisplayShift) {
    struct Case {
        double date;
        double time;
        int period;
        bool shift;
        const char* when;
    };
    const std::vector<Case> cases = {
        {20240111, 1630, 5, true, "2024/01/12 00:30"}, // 16:30 + 8 h is 00:30 of the next day
        {20240111, 130, 5, true, "2024/01/11 09:30"},
        {20240131, 1630, 5, true, "2024/02/01 00:30"},
        {20240111, 930, 3, true, "2024/01/11 "},
        {20240111, 1630, 3, true, "2024/01/12 "},
        {20261213, 1600, 4, true, "2026/12/14 00:00"},
        {20261213, 0, 7, true, "2026/12/13 08:00"},
        // Unshifted times keep their clock and their date (they used to read 8 hours later, and
        // the next day from 16:00 on).
        {20261213, 1600, 4, false, "2026/12/13 16:00"},
        {20261213, 100, 5, false, "2026/12/13 01:00"},
        {20261231, 2330, 6, false, "2026/12/31 23:30"},
        {20261213, 1600, 3, false, "2026/12/13 "},
        {20261213, 0, 7, false, "2026/12/13 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        kLinePane(true);
        gs.StkName = QStringLiteral("黄金");
        gs.ZhouQi = c.period;
        set("date", 9, c.date);
        set("time", 9, c.time);
        // The market string alone decides whether times are shifted.
        const QStringList log = draw(200, 200, 0, 10, -1, -1, 240, marketOf(c.shift));
        const QString when = QString::fromLatin1(c.when);
        // The previous close is 18.5. The change item is 19.5 - 18.5 = 1.00, and 1.00 / 18.5 gives
        // 5.41%. The high-to-low item is 20 - 18.5 = 1.50, and 1.50 / 18.5 gives 8.11%.
        EXPECT_EQ(
            texts(log, 2, Colors::Red),
            QStringList({when, QStringLiteral("开 19.00"), QStringLiteral("高 20.00"),
                         QStringLiteral(" 低 18.50"), QStringLiteral(" 收 19.50"),
                         QStringLiteral(" 幅 1.00(5.41%)"), QStringLiteral(" 振 1.50(8.11%)")}));
        // From after the title, each item 3 pixels after the one before.
        EXPECT_TRUE(has(log, QStringLiteral("TextOut(54,2,\"%1\")").arg(when)));
        // Items are 6 pixels per character plus a 3-pixel gap. A 16-character time text starting
        // at 54 puts the next item at 153.
        EXPECT_TRUE(
            has(log, QStringLiteral("TextOut(%1,2,\"开 19.00\")").arg(54 + 6 * when.size() + 3)));
    }
    // A previous close of 0 ends the line after the close (the ratios used to read "inf%"); one
    // that is no number does the same (it used to take the whole line away).
    for (const double previous : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(previous);
        set("close", 8, previous);
        // The time and the four prices remain; both ratio items are dropped.
        EXPECT_EQ(texts(draw(200, 200), 2, Colors::Red).size(), 5);
    }
    gs.ShowCursor = true;
    // While the cursor is shown, the info line is not drawn at all.
    EXPECT_TRUE(texts(draw(200, 200), 2, Colors::Red).isEmpty());
}

TEST_F(OverlayTest, LegendListsOutputsAndTheirLastValues) {
    // l_1_0 is left out of the legend, names and colours alike. The stickline enters under its
    // first series, ma5.
    feed("ma5", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    feed("l_1_0", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    indicatorPane({QStringLiteral("syline=ma5::colorwhite,"),
                   QStringLiteral("syline=l_1_0::coloryellow,"),
                   QStringLiteral("stickline=ma5,ma5,ma5,1,0,::linethick2,")});
    QStringList log = draw(200, 121);
    // The two scale records of the fixture follow, without colour. An entry without a colour is
    // cut at its comma too (it used to keep "LINETHICK2," and shift the later entries).
    EXPECT_EQ(gs.LegendNames, QStringLiteral("ma5,ma5,p1,p2,"));
    // Colours are upper-cased and cut at the comma. p1 and p2 add empty entries.
    EXPECT_EQ(gs.LegendColors, QStringLiteral("COLORWHITE,LINETHICK2,,,"));
    EXPECT_EQ(gs.LegendExtra, QString());
    EXPECT_EQ(gs.TechNameWidth, 0);
    // The name is upper-cased and shows the last value. The arrow points up because 19 exceeds the
    // value before, 18.
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(42,2,\" MA5:19.00 ↑ \") font=WenQuanYi Micro "
                                        "Hei,9,$FFFFFF")));
    EXPECT_FALSE(has(log, QStringLiteral("L_1_0")));

    gs.TechName = QStringLiteral("macd");
    log = draw(200, 121);
    // A tech name of "macd" takes 30 pixels, and the legend moves right by the same 30, from 42 to
    // 72.
    EXPECT_EQ(gs.TechNameWidth, 30);
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(72,2,\" MA5:19.00 ↑ \")")));

    gs.ShowCursor = true;
    log = draw(200, 121);
    EXPECT_TRUE(gs.LegendNames.startsWith(QStringLiteral("ma5,")));
    // The names are still collected, but no legend text is drawn while the cursor is shown.
    EXPECT_FALSE(has(log, QStringLiteral(" MA5:")));
}

TEST_F(OverlayTest, LegendValueFormats) {
    struct Case {
        double before, last;
        const char* item;
    };
    // 123.456 shows one decimal, and 12.345 and whole numbers show two. An arrow appears only when
    // the last value differs from the one before.
    const std::vector<Case> cases = {
        {123.456, 123.456, " V:123.5"}, {12.345, 12.345, " V:12.35"}, {100, 100, " V:100.00"},
        {-150, -150, " V:-150.00"},     {12, 11, " V:11.00 ↓ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<double> v(Bars, 12);
        v[8] = c.before;
        v[9] = c.last;
        // Data and outputs are rebuilt each case, so only v of the current case is drawn.
        gs.DataList->Clear();
        feed("v", v);
        gs.OutputList.Clear();
        gs.OutputList.Add(QStringLiteral("syline=v::colorred"));
        gs.TimeShare = false;
        EXPECT_TRUE(has(draw(200, 121),
                        QStringLiteral("TextOut(42,2,\"%1\")").arg(QString::fromUtf8(c.item))));
    }
    // A number stands for itself.
    gs.OutputList.Clear();
    gs.OutputList.Add(QStringLiteral("syline=v::colorred"));
    // The legend names a number level by the number itself.
    gs.OutputList.Add(QStringLiteral("syline=50::colorgreen"));
    EXPECT_TRUE(
        has(draw(200, 121), QStringLiteral("\" 50:50.00\") font=WenQuanYi Micro Hei,9,$00FF00")));
}

// Bar 0 starts a year, bar 2 the next year, bar 4 a month and bar 6 another month. Year changes
// are labelled with the year and month changes with the month number.
TEST_F(OverlayTest, DateAxisMarksMonthsAndYears) {
    const double dates[] = {20231230, 20231231, 20240101, 20240102, 20240201,
                            20240202, 20240301, 20240302, 20240303, 20240304};
    for (int i = 0; i < Bars; ++i)
        set("date", i, dates[i]);
    kLinePane(true);
    const QStringList log = draw(200, 200);
    // The axis line runs at row 188 across the 240-pixel width.
    EXPECT_TRUE(has(log, QStringLiteral("LineTo(0,188-240,188) pen=$000080,1,psSolid")));
    EXPECT_EQ(texts(log, 189, Colors::Red),
              QStringList({QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2"),
                           QStringLiteral("3")}));
    // Tick lines at columns 16, 36 and 56 lead bars 2, 4 and 6, where the labels change.
    for (int x : {16, 36, 56})
        EXPECT_TRUE(has(log, QStringLiteral("LineTo(%1,188-%1,200)").arg(x)));
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(20,189,\"2024\")")));
}

// At the cursor (25,152) over bar 2, the 165 x 121 board opens up and to the right, with text
// starting 15 columns and 11 rows inside. Near the right edge it opens left, from 110 - 165 = -55.
// A cursor above the bar's range or past the last bar shows no board.
TEST_F(OverlayTest, InfoBoardFollowsTheCursorOverABar) {
    struct Case {
        const char* name;
        int x, y, period;
        const char* box; // nullptr: no board
        const char* dateText;
        bool shift = true;
    };
    const std::vector<Case> cases = {
        {"over bar 2", 25, 152, 5, "Rectangle(25,31,190,152) pen=$000000,1,psSolid brush=$80FFFF",
         "TextOut(40,42,\"日期:20240104 17:30\")"},
        // An unshifted market's board used to read 17:30 where its info line reads 09:30.
        {"unshifted market", 25, 152, 5, "Rectangle(25,31,190,152)",
         "TextOut(40,42,\"日期:20240104 09:30\")", false},
        {"day bars show no time", 25, 152, 7, "Rectangle(25,31,190,152)",
         "TextOut(40,42,\"日期:20240104\")"},
        {"near the right edge it opens to the left", 95, 68, 5, "Rectangle(-55,67,110,188)",
         "TextOut(-40,78,\"日期:20240111 17:30\")"},
        {"above the bar's range", 25, 60, 5, nullptr, nullptr},
        {"beyond the last bar", 150, 152, 5, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kLinePane(true);
        gs.ZhouQi = c.period;
        // Bar 2 is stamped 09:30, so a shifted market shows 17:30 and an unshifted one 09:30.
        const QStringList log = draw(200, 200, 0, 10, c.x, c.y, 240, marketOf(c.shift));
        EXPECT_EQ(has(log, QStringLiteral("brush=$80FFFF")), c.box != nullptr);
        if (c.box != nullptr) {
            EXPECT_TRUE(has(log, QString::fromLatin1(c.box)));
            EXPECT_TRUE(has(log, QString::fromUtf8(c.dateText)));
            EXPECT_TRUE(has(log, QStringLiteral(",\"开盘:   ")));
        }
        // The rest of the pass goes on.
        EXPECT_TRUE(has(log, QStringLiteral("font=WenQuanYi Micro Hei,8,$F0FBFF")));
    }
}

TEST_F(OverlayTest, InfoBoardShowsTheDayTheShownTimeLiesOn) {
    struct Case {
        double date, time;
        int period;
        bool shift;
        const char* dateText;
    };
    // Shifted times add 8 hours: 21:00 gives 05:00 the next day, while 15:59 gives 23:59 on the
    // same day. Period 7 drops the time, so no day change shows.
    const Case cases[] = {
        // A shifted time from 16:00 on lies on the next day (it used to keep the served date).
        {20261211, 2100, 5, true, "日期:20261212 05:00"},
        {20261213, 1600, 5, true, "日期:20261214 00:00"},
        {20261231, 1630, 2, true, "日期:20270101 00:30"},
        {20261213, 100, 5, true, "日期:20261213 09:00"},
        {20261213, 30, 2, true, "日期:20261213 08:30"},
        {20261213, 1559, 1, true, "日期:20261213 23:59"},
        // Times shown as received keep their date.
        {20261213, 100, 5, false, "日期:20261213 01:00"},
        {20261213, 2330, 5, false, "日期:20261213 23:30"},
        {20261213, 2330, 7, true, "日期:20261213"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateText);
        kLinePane(true);
        gs.ZhouQi = c.period;
        set("date", 2, c.date);
        set("time", 2, c.time);
        const QStringList log = draw(200, 200, 0, 10, 25, 152, 240, marketOf(c.shift));
        EXPECT_TRUE(
            has(log, QStringLiteral("TextOut(40,42,\"%1\")").arg(QString::fromUtf8(c.dateText))));
    }
}

TEST_F(OverlayTest, KeyboardCrosshairMarksTheCloseOfItsBar) {
    kLinePane(true);
    // The draw replaces CursorPrice with the close of the bar under x = 25. That is bar 2 at 12.5,
    // row 182 - Trunc(3 * 12) = 146.
    gs.ShowCursor = true;
    gs.CursorPrice = 7;
    QStringList log = draw(200, 200, 0, 10, 25, -2);
    // The line stops at 160, where the 40-pixel value strip with the price box begins.
    EXPECT_TRUE(has(log, QStringLiteral("LineTo(0,146-160,146) pen=$000000,1,psSolid")));
    EXPECT_TRUE(
        has(log, QStringLiteral("Rectangle(160,139,200,156) pen=$0000FF,1,psSolid brush=$FF0000")));
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(163,142,\"12.50\") font=WenQuanYi Micro "
                                        "Hei,9,$FFFFFF brush=$FF0000")));
    EXPECT_FLOAT_EQ(gs.CursorPrice, 12.5F);

    // Outside the bars there is no row; on an indicator pane nothing at all.
    for (const bool main : {true, false}) {
        gs.CursorPrice = 7;
        gs.IsMainPane = main;
        log = draw(200, 200, 0, 10, main ? 500 : 25, -2);
        EXPECT_FALSE(has(log, QStringLiteral("brush=$FF0000")));
        EXPECT_FALSE(has(log, QStringLiteral("pen=$000000")));
        // When nothing is drawn, CursorPrice keeps the 7 set before.
        EXPECT_EQ(gs.CursorPrice, 7.0F);
    }
}

TEST_F(OverlayTest, KeyboardCrosshairOnTheTimeSharePriceShowsThePercentage) {
    gs.IsMainPane = true;
    gs.ShowCursor = true;
    gs.PrevClose = 12;
    gs.SetFrameFlags(true, true, true, true);
    gs.OutputList.Add(QStringLiteral("syline=close::colorwhite,"));
    // Scale 4.5 .. 19.5 at 11.2 rows per unit; bar 5 closes at 15.5, row 59.
    const QStringList log = draw(320, 200, 0, 1, 45, -2);
    EXPECT_TRUE(has(log, QStringLiteral("LineTo(40,59-280,59)")));
    EXPECT_TRUE(has(log, QStringLiteral("Rectangle(1,52,40,69)")));
    // The label is the price row 59 stands for, not the close 15.5.
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(8,55,\"15.48\")")));
    EXPECT_TRUE(has(log, QStringLiteral("Rectangle(281,52,320,69)")));
    // The percentage is the labelled price's rise over PrevClose 12: 3.48 / 12 gives about 29%.
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(283,55,\"29.02%\") font=WenQuanYi Micro "
                                        "Hei,9,$0000FF")));
}

TEST_F(OverlayTest, PeriodNameCentresUnderTheValueStrip) {
    struct Case {
        int period;
        const char* name;
        int x;
    };
    // Names are centred on column 180 at 6 pixels per character. A two-character name starts at
    // 174 and a four-character name at 168. Periods 10, 0 and -1 have no name.
    const std::vector<Case> cases = {
        {7, "日线", 174}, {3, "15分钟", 168}, {1, "1分钟", 171}, {9, "月线", 174},
        {10, "", 180},    {0, "", 180},       {-1, "", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(TGS::PeriodName(c.period), QString::fromUtf8(c.name));
        kLinePane(true);
        gs.ZhouQi = c.period;
        EXPECT_TRUE(has(draw(200, 200), QStringLiteral("TextOut(%1,190,\"%2\") font=WenQuanYi "
                                                       "Micro Hei,8,$F0FBFF")
                                            .arg(c.x)
                                            .arg(QString::fromUtf8(c.name))));
    }
}

} // namespace

namespace {

TEST_F(OverlayTest, DrawnLinesComeLastWhenVisible) {
    kLinePane(true);
    gs.ZhouQi = 7;
    // A two-point line tool from bar 1 at 12 to bar 5 at 16.
    auto line = std::make_unique<XXLine>();
    line->ToolKind = 1;
    line->PointCount = line->PointsPlaced = 2;
    line->Bars = {1, 5, 0};
    line->Prices = {12, 16, 0};
    gs.DrawnLines.push_back(std::move(line));
    QStringList log = draw(200, 200);
    // The segment from bar 1 at 12 to bar 5 at 16, after the period name.
    const QString segment = QStringLiteral("LineTo(%1,%2-%3,%4) pen=$00FFFF")
                                .arg(gs.pixelOfBar(1))
                                .arg(gs.pixelOfPrice(12))
                                .arg(gs.pixelOfBar(5))
                                .arg(gs.pixelOfPrice(16));
    ASSERT_TRUE(has(log, segment)) << log.join(u'\n').toStdString();
    // The segment is logged after the period name, so it is drawn over the rest of the pane.
    EXPECT_GT(log.indexOf(matching(log, segment).first()),
              log.indexOf(matching(log, QStringLiteral("\"日线\"")).first()));
    gs.LinesVisible = false;
    // Hidden lines draw nothing in their colour.
    EXPECT_FALSE(has(draw(200, 200), QStringLiteral("pen=$00FFFF")));
}

} // namespace
