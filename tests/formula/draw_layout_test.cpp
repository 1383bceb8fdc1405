// Pane renderer: layout write-backs, scale, value and time axes, the output cache, failures.
#include <cmath>
#include <functional>
#include <limits>

#include "draw_testing.h"
#include "guiapp.h"
#include "platform/rastercanvas.h"

namespace {

// Stands for a 0/0 result inside a series. The scale tests expect it to be left out like a missing
// value.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One pane kind for the layout test. The setup lambda configures the pane, width sets the canvas
// width, and the rest are the values Draw must write back.
struct LayoutCase {
    const char* name;
    std::function<void(TGS&)> setup;
    int width;
    TRect plot;
    float scaleMax, scaleMin;
    double ppu;
    const char* format;
    float barWidth;
};

// Each case gets a fresh pane and a canvas 200 rows high. The test then checks every field that
// Draw writes back.
TEST_F(PaneTest, LayoutIsWrittenBackForEveryPaneKind) {
    // Replaces the pane's outputs with the single record given.
    const auto outputs = [](TGS& g, const char* record) {
        g.OutputList.Clear();
        g.OutputList.Add(QString::fromLatin1(record));
    };
    // Pixels per unit is the drawing height over the scale range. The indicator has 294-114-1 =
    // 179 rows over 19.5-10.5 = 9 units. The lower time-share pane uses all 200 canvas rows,
    // giving 200/9.
    const std::vector<LayoutCase> cases = {
        // Top margin 28 (two line heights), doubled to 56 for the plot; bottom 18.
        {"K-line price pane",
         [](TGS& g) {
             g.TimeShare = false, g.IsMainPane = true, g.SetFrameFlags(true, true, true, false);
         },
         200,
         {0, 128, 161, 283},
         20,
         9.5,
         12,
         "%8.2f",
         10},
        {"indicator pane",
         [&](TGS& g) {
             g.TimeShare = false, g.SetFrameFlags(true, false, true, false);
             outputs(g, "syline=close::colorwhite,");
         },
         200,
         {0, 114, 161, 294},
         19.5,
         10.5,
         179 / 9.0,
         "%8.2f",
         10},
        // Symmetric around the previous close 12: 4.5 .. 19.5; 240 minuteSlots over 240 columns.
        {"time-share price pane",
         [&](TGS& g) {
             g.IsMainPane = true, g.PrevClose = 12, g.SetFrameFlags(true, true, true, true);
             outputs(g, "syline=close::colorwhite,");
         },
         320,
         {0, 114, 241, 283},
         19.5,
         4.5,
         11.2,
         "%8.2f",
         1},
        {"time-share price pane spread over the bars present",
         [&](TGS& g) {
             // FsFull with FsAll off spreads the bars present across the plot instead of the
             // minute slots. The bar width becomes 24 instead of 1, and the scale is no longer
             // symmetric around the previous close.
             g.IsMainPane = true, g.FsFull = true, g.FsAll = false, g.PrevClose = 12;
             g.SetFrameFlags(true, true, true, true);
             outputs(g, "syline=close::colorwhite,");
         },
         320,
         {0, 114, 241, 283},
         19.5,
         10.5,
         168 / 9.0,
         "%8.2f",
         24},
        // PlotRect keeps the half-line margins while the drawing uses none.
        {"time-share lower pane without top and bottom",
         [&](TGS& g) {
             g.SetFrameFlags(false, false, true, true);
             outputs(g, "syline=close::colorwhite,");
         },
         320,
         {0, 107, 241, 294},
         19.5,
         10.5,
         200 / 9.0,
         "%8.2f",
         1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGS pane(&gs);
        c.setup(pane);
        // A placeholder plot rectangle, so the check below fails unless Draw overwrites it.
        pane.PlotRect = {0, 100, 0, 0};
        RecordingCanvas canvas(c.width, 200);
        pane.Draw(canvas, 0, 10, -1, -1, 240, QStringLiteral("2409"));
        EXPECT_EQ(pane.PlotRect, c.plot);
        EXPECT_FLOAT_EQ(pane.ScaleMax, c.scaleMax);
        EXPECT_FLOAT_EQ(pane.ScaleMin, c.scaleMin);
        EXPECT_NEAR(pane.PixelsPerUnit, c.ppu, 1e-9);
        EXPECT_EQ(pane.ValueFormat, QString::fromLatin1(c.format));
        EXPECT_EQ(pane.DrawnFirstBar, 0);
        EXPECT_FLOAT_EQ(pane.DrawnBarWidth, c.barWidth);
        // Every successful draw clears the forced-redraw flag.
        EXPECT_EQ(pane.ForceRedraw, 0);
    }
}

TEST_F(PaneTest, PricePaneGetsTheKLineRecordOnce) {
    kLinePane(true);
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("MA2:MA(CLOSE,2);")));
    draw(200, 200);
    draw(200, 200);
    // Two draws still give two records. The K-line record is added only on the first draw, and it
    // never enters the legend names or colours.
    ASSERT_EQ(gs.OutputList.Count(), 2);
    EXPECT_EQ(gs.OutputList[0], QStringLiteral("drawkline=high,low,open,close"));
    EXPECT_EQ(gs.OutputList[1], QStringLiteral("syline=ma2::colorwhite,"));
    EXPECT_EQ(gs.LegendNames, QStringLiteral("ma2,"));
    EXPECT_EQ(gs.LegendColors, QStringLiteral("COLORWHITE,"));
}

TEST_F(PaneTest, ScaleSkipsMissingZeroAndNonFiniteValues) {
    struct Case {
        const char* name;
        const char* record;
        std::vector<double> values;
        float max, min;
        const char* format;
    };
    // A range of zero width is padded by 0.02 on each side, so the constant 5 becomes 4.98 ..
    // 5.02. Zeros, the missing value 99999 and NaN never set a bound. A colorstick attribute pulls
    // a positive minimum down to 0, while volstick keeps -2. The format loses decimals as values
    // grow: 1500 gives %8.1f and -4500 gives %8.0f.
    const std::vector<Case> cases = {
        {"constant series", "syline=s", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 5.02F, 4.98F, "%8.2f"},
        {"zeros never widen", "syline=s", {0, 3, 4, 0, 0, 0, 0, 0, 0, 4.5}, 4.5, 3, "%8.4f"},
        {"missing and 0/0 stay out",
         "syline=s",
         {3, 99999, NaN, 4.5, NaN, 4, 4, 4, 4, 4},
         4.5,
         3,
         "%8.4f"},
        {"sticks start at 0 above 0",
         "syline=s::colorstick,",
         {3, 4, 5, 3, 4, 5, 3, 4, 5, 3},
         5,
         0,
         "%8.2f"},
        {"sticks keep a negative minimum",
         "volstick=s,s,s",
         {-2, 4, 5, 3, 4, 5, 3, 4, 5, 3},
         5,
         -2,
         "%8.4f"},
        {"thousands",
         "syline=s",
         {1000, 1500, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200},
         1500,
         1000,
         "%8.1f"},
        {"large negative minimum",
         "syline=s",
         {-4500, 10, 1, 1, 1, 1, 1, 1, 1, 1},
         10,
         -4500,
         "%8.0f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGS pane(&gs);
        pane.TimeShare = false;
        pane.VarList.Clear();
        auto* s = pane.NewSeries(QStringLiteral("s"), Bars);
        std::copy(c.values.begin(), c.values.end(), s->Values.begin());
        pane.OutputList.Add(QString::fromLatin1(c.record));
        RecordingCanvas canvas(200, 121);
        pane.Draw(canvas, 0, 10, -1, -1, 240, QString());
        EXPECT_FLOAT_EQ(pane.ScaleMax, c.max);
        EXPECT_FLOAT_EQ(pane.ScaleMin, c.min);
        EXPECT_EQ(pane.ValueFormat, QString::fromLatin1(c.format));
    }
}

// A fresh time-share's MACD: no value widens the scale. It used to keep its start values, padded
// (about -1e10 .. 1e10), and the axis read 714.2857, 428.5714, ...
TEST_F(PaneTest, LowerPaneWithNoValueToScaleIsPaddedAroundZero) {
    const std::vector<double> zeros(Bars, 0);
    std::vector<double> oneValue = zeros;
    oneValue[4] = 0.3;
    struct Case {
        const char* name;
        std::vector<double> values;
        const char* stickAttributes;
        float max, min;
    };
    // All-zero and all-missing series leave no value, so the scale is 0 padded to -0.02 .. 0.02. A
    // lone 0.3 among zeros is padded to 0.28 .. 0.32. With sticks, the minimum is pinned to 0
    // instead, and the range 0 .. 0.3 needs no padding.
    const std::vector<Case> cases = {
        {"all zero", zeros, "colorwhite,", 0.02F, -0.02F},
        {"all zero, with sticks", zeros, "colorstick,", 0.02F, -0.02F},
        {"all missing", std::vector<double>(Bars, MissingValue), "colorwhite,", 0.02F, -0.02F},
        {"one value, with sticks", oneValue, "colorstick,", 0.3F, 0},
        {"one value", oneValue, "colorwhite,", 0.32F, 0.28F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGS pane(&gs);
        pane.SetFrameFlags(false, true, true, true);
        pane.VarList.Clear();
        for (const char* name : {"diff", "dea", "macd"}) {
            auto* s = pane.NewSeries(QString::fromLatin1(name), Bars);
            std::copy(c.values.begin(), c.values.end(), s->Values.begin());
        }
        pane.OutputList.Add(QStringLiteral("syline=diff::colorwhite,"));
        pane.OutputList.Add(QStringLiteral("syline=dea::coloryellow,"));
        pane.OutputList.Add(QStringLiteral("syline=macd::") +
                            QString::fromLatin1(c.stickAttributes));
        RecordingCanvas canvas(320, 150);
        pane.Draw(canvas, 0, 1, -1, -1, 240, QStringLiteral("2409"));
        EXPECT_FLOAT_EQ(pane.ScaleMax, c.max);
        EXPECT_FLOAT_EQ(pane.ScaleMin, c.min);
        EXPECT_EQ(pane.ValueFormat, QStringLiteral("%8.4f"));
        // Every label lies within the scale's magnitude.
        const QStringList log = canvas.Log();
        // Picks out text drawn in font colour $00FFFF and captures the text between the quotes.
        const QRegularExpression yellowText(
            QStringLiteral(R"re(^TextOut\(-?\d+,-?\d+,"(.*)"\) font=[^,]*,\d+,\$00FFFF)re"));
        int labels = 0;
        for (const QString& line : log) {
            const auto m = yellowText.match(line);
            if (!m.hasMatch())
                continue;
            ++labels;
            bool ok = false;
            const double v = m.captured(1).trimmed().toDouble(&ok);
            EXPECT_TRUE(ok) << m.captured(1).toStdString();
            // The 1e-4 allowance covers the rounding of a %8.4f label.
            EXPECT_LE(v, std::max(std::fabs(c.max), std::fabs(c.min)) + 1e-4)
                << m.captured(1).toStdString();
        }
        // Requires at least one label, so that an empty axis cannot pass the loop above.
        EXPECT_GT(labels, 0);
    }
}

TEST_F(PaneTest, EarlyEndsKeepTheLastLayout) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int height;
        double barWidth;
    };
    // The K-line margins take 56 + 18 = 74 rows, more than the 60-row pane. A bar width of 200 on
    // a 200-wide canvas leaves room for a single bar.
    const std::vector<Case> cases = {
        {"pane lower than its margins", [&] { kLinePane(true); }, 60, 10},
        {"records name no series",
         [&] {
             indicatorPane({}), gs.OutputList.Clear(),
                 gs.OutputList.Add(QStringLiteral("syline=nosuch"));
         },
         121, 10},
        {"a single visible bar", [&] { indicatorPane({}); }, 121, 200},
        {"no bar width", [&] { indicatorPane({}); }, 121, 0},
        {"no bars", [&] { indicatorPane({}), gs.DataList->Clear(); }, 121, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // Sentinel values that Draw would overwrite if it reached the layout step.
        gs.ScaleMax = 7;
        gs.DrawnFirstBar = -1;
        const QStringList log = draw(200, c.height, 0, c.barWidth);
        EXPECT_EQ(gs.ScaleMax, 7.0F);
        EXPECT_EQ(gs.DrawnFirstBar, -1);
        // The frame is still drawn.
        EXPECT_TRUE(has(log, QStringLiteral("LineTo(0,0-200,0)")));
    }
}

TEST_F(PaneTest, FirstBarOutsideTheDataIsReplaced) {
    // 40 bars.
    for (const char* name : {"date", "time", "open", "close", "high", "low", "p1", "p2", "up"})
        feed(name, std::vector<double>(30, 10));
    struct Case {
        int first, expected;
    };
    // Starts at -5, 100 and 40 (one past the 40 bars) all lie outside the data and are replaced by
    // 10. A start of 5 is kept.
    for (const Case c : {Case{-5, 10}, Case{100, 10}, Case{40, 10}, Case{5, 5}}) {
        SCOPED_TRACE(c.first);
        indicatorPane({});
        draw(200, 121, c.first);
        EXPECT_EQ(gs.DrawnFirstBar, c.expected);
    }
}

TEST_F(PaneTest, CursorBarIsCutToTheBars) {
    struct Case {
        bool timeShare;
        int first, cursorX, expected;
    };
    // K-line bars are 10 pixels wide: x 25 from bar 0 is bar 2, and from bar 3 it is bar 5. x -1
    // and -50 clamp to the first bar, and 1000 clamps to the last. Time-share columns start at x
    // 40 with one per slot, so 45 gives bar 5 and 10 clamps to bar 0.
    const std::vector<Case> cases = {
        {false, 0, 25, 2},  {false, 0, -1, 0}, {false, 0, 1000, 9}, {false, 3, 25, 5},
        {false, 3, -50, 3}, {true, 0, 45, 5},  {true, 0, 10, 0},    {true, 0, 300, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorX);
        indicatorPane({});
        gs.TimeShare = c.timeShare;
        gs.ShowRight = c.timeShare;
        draw(c.timeShare ? 320 : 200, 121, c.first, 10, c.cursorX);
        EXPECT_EQ(gs.CursorBar, c.expected);
    }
}

TEST_F(PaneTest, KLineValueAxisLabelsTheGridRows) {
    kLinePane(true);
    const QStringList log = draw(200, 200);
    // Four intervals of 31.5 rows from row 56; labels right-aligned to W' - 2.
    for (int y : {56, 87, 119, 150, 182})
        EXPECT_TRUE(has(log, QStringLiteral("LineTo(0,%1-160,%1) pen=$000080,1,psDot").arg(y)));
    QStringList labels;
    // Each label sits 6 rows above its grid line. The values step by (20 - 9.5) / 4 = 2.625, so
    // 17.375 prints as 17.38 and 12.125 as 12.13.
    for (int y : {50, 81, 113, 144, 176})
        labels += texts(log, y, Colors::Red);
    EXPECT_EQ(labels, QStringList({QStringLiteral("   20.00"), QStringLiteral("   17.38"),
                                   QStringLiteral("   14.75"), QStringLiteral("   12.13"),
                                   QStringLiteral("    9.50")}));
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(150,50,\"   20.00\")")));
}

TEST_F(PaneTest, TimeAxisLabelsFollowTheMarket) {
    struct Case {
        const char* market;
        int minuteSlots;
        std::vector<const char*> labels;
        int lines;
    };
    const std::vector<Case> cases = {
        {"0904", 240, {"09:30", "10:30", "11:30", "14:00", "15:00"}, 9},
        {"2409", 1440, {"08:00", "12:00", "16:00", "20:00", "24:00", "04:00", "08:00"}, 7},
        // Two days: used to read 28:00 and 32:00 on the second day, and 19:00 on a stock axis.
        {"2409",
         2880,
         {"08:00", "12:00", "16:00", "20:00", "24:00", "04:00", "08:00", "12:00", "16:00", "20:00",
          "24:00", "04:00", "08:00"},
         13},
        {"0904",
         480,
         {"09:30", "10:30", "11:30", "14:00", "15:00", "10:30", "11:30", "14:00", "15:00"},
         17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minuteSlots);
        gs.IsMainPane = true;
        gs.SetFrameFlags(true, true, true, true);
        // One pixel per slot.
        const QStringList log = draw(c.minuteSlots + 80, 200, 0, 1, -1, -1, c.minuteSlots,
                                     QString::fromLatin1(c.market));
        QStringList labels;
        for (const char* label : c.labels)
            labels.append(QString::fromLatin1(label));
        EXPECT_EQ(texts(log, 183, Colors::Red), labels);
        // Matches a full-height vertical grid line from row 14 to row 182 at one x, the
        // backreference requiring the same column at both ends.
        const QRegularExpression vertical(QStringLiteral(R"(^LineTo\((\d+),14-\1,182\))"));
        EXPECT_EQ(log.filter(vertical).size(), c.lines);
    }
    // Labels centre on their line: "10:30" is 30 pixels wide, its line at 40 + 60.
    gs.SetFrameFlags(true, true, true, true);
    EXPECT_TRUE(has(draw(320, 200, 0, 1, -1, -1, 240, QStringLiteral("0904")),
                    QStringLiteral("TextOut(85,183,\"10:30\")")));
    // Without the bottom strip, no time labels are drawn at all.
    gs.ShowBottom = false;
    EXPECT_TRUE(texts(draw(320, 200, 0, 1, -1, -1, 240, QStringLiteral("0904")), 183, Colors::Red)
                    .isEmpty());
}

TEST_F(PaneTest, OutputLayerIsReusedUntilSomethingChanges) {
    struct Case {
        const char* name;
        std::function<void(int& first, double& width, int& w)> change;
        bool reused;
    };
    const std::vector<Case> cases = {
        {"same arguments", [](int&, double&, int&) {}, true},
        {"other first bar", [](int& f, double&, int&) { f = 1; }, false},
        {"other bar width", [](int&, double& bw, int&) { bw = 5; }, false},
        {"other size", [](int&, double&, int& w) { w = 210; }, false},
        {"forced", [&](int&, double&, int&) { gs.ForceRedraw = 1; }, false},
        {"drawn lines visible", [&](int&, double&, int&) { gs.LinesVisible = true; }, false},
        // No layer is kept while lines show, so the one from before them must not come back.
        {"drawn lines shown, then hidden",
         [&](int&, double&, int&) {
             gs.LinesVisible = true;
             draw(200, 200);
             gs.LinesVisible = false;
         },
         false},
    };
    // A forced first draw fills the layer, then the second draw runs with one change applied.
    // Reuse shows as a 160x200 CopyRect with no red candle brush, and redrawing shows the
    // opposite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kLinePane(true);
        gs.LinesVisible = false;
        gs.ForceRedraw = 1;
        draw(200, 200);
        int first = 0;
        double width = 10;
        int w = 200;
        c.change(first, width, w);
        const QStringList log = draw(w, 200, first, width);
        const bool copied = has(log, QStringLiteral("CopyRect(0,0,160,200,200x200,0,0,160,200)"));
        const bool candles = has(log, QStringLiteral("brush=$0000FF"));
        EXPECT_EQ(copied, c.reused);
        EXPECT_EQ(candles, !c.reused);
        EXPECT_EQ(gs.ForceRedraw, 0);
    }
}

TEST_F(PaneTest, TimeShareLayerComesBackOverTheWholePlot) {
    gs.IsMainPane = true;
    gs.LinesVisible = false;
    gs.SetFrameFlags(true, true, true, true);
    gs.OutputList.Add(QStringLiteral("syline=close::colorwhite,"));
    // Primes the layer. The next identical draw must copy it back from x 40 and row 14 across 280
    // columns, reaching the right edge at 320.
    draw(320, 200, 0, 1, -1, -1, 240);
    // Used to copy 0..200 only, losing the last 40 columns of the lines.
    EXPECT_TRUE(has(draw(320, 200, 0, 1, -1, -1, 240),
                    QStringLiteral("CopyRect(40,14,280,200,320x200,40,14,280,200)")));
    // 1200 columns over 1440 minuteSlots: a width a float cannot hold, so never reused.
    draw(1280, 200, 0, 1, -1, -1, 1440);
    EXPECT_FALSE(has(draw(1280, 200, 0, 1, -1, -1, 1440), QStringLiteral("CopyRect")));
}

// Used to lose the label of the highest price (above the plot) and the time-share lines' last 40
// columns whenever the layer was reused.
TEST_F(PaneTest, ReusedLayerGivesTheSamePixels) {
    // Each pass draws the same pane twice onto identical black images and requires them to match
    // pixel for pixel. The forced-redraw flag must be clear afterwards.
    EnsureGuiApplication();
    for (const bool timeShare : {false, true}) {
        SCOPED_TRACE(timeShare);
        TGS pane(&gs);
        pane.TimeShare = timeShare;
        pane.IsMainPane = true;
        pane.LinesVisible = false;
        pane.SetFrameFlags(true, true, true, timeShare);
        pane.OutputList.Add(QStringLiteral("syline=p1::colorred,"));
        QImage fresh(320, 200, QImage::Format_RGB32);
        fresh.fill(Qt::black);
        QImage cached = fresh.copy();
        {
            RasterCanvas canvas(fresh);
            pane.Draw(canvas, 0, 1, -1, -1, 240, QStringLiteral("2409"));
        }
        {
            RasterCanvas canvas(cached);
            pane.Draw(canvas, 0, 1, -1, -1, 240, QStringLiteral("2409"));
        }
        EXPECT_EQ(pane.ForceRedraw, 0);
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x)
                ASSERT_EQ(fresh.pixel(x, y), cached.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(PaneTest, HeaderShowsTitleParametersAndTheTimeSharePrice) {
    gs.StkName = QStringLiteral("黄金");
    gs.Week = QStringLiteral("日线");
    gs.TechName = QStringLiteral("macd");
    gs.Params[0] = {QStringLiteral("short"), 1, 50, 12, 12};
    gs.Params[1] = {QStringLiteral("long"), 1, 99, 26, 26};
    kLinePane(true);
    gs.ShowIndicator = true;
    QStringList log = draw(200, 200);
    // Entry brush white: header text in black.
    EXPECT_EQ(texts(log, 2, Colors::Black), QStringList{QStringLiteral("黄金(日线)")});
    EXPECT_EQ(texts(log, 16, Colors::Black), QStringList{QStringLiteral("MACD (12,26)")});
    EXPECT_EQ(gs.TitleWidth, 36);
    EXPECT_EQ(gs.TechNameWidth, 72);

    TGS ts(&gs);
    ts.StkName = QStringLiteral("黄金");
    ts.IsMainPane = true;
    ts.PrevClose = 12;
    ts.SetFrameFlags(true, true, true, true);
    ts.OutputList.Add(QStringLiteral("syline=close::colorwhite,"));
    RecordingCanvas canvas(320, 200);
    ts.Draw(canvas, 0, 1, -1, -1, 240, QStringLiteral("2409"));
    // Last close 19.5 against 12: 62.5 per cent, in red, after the title.
    EXPECT_TRUE(has(canvas.Log(), QStringLiteral("TextOut(57,2,\"   19.50 62.50%\") font=")));
    EXPECT_EQ(texts(canvas.Log(), 2, Colors::Red), QStringList{QStringLiteral("   19.50 62.50%")});
}

TEST_F(PaneTest, NothingThrownLeavesDraw) {
    kLinePane(true);
    const int before = HandledExceptionCount();
    // Columns of a bar width this small do not fit 32 bits.
    EXPECT_NO_THROW(draw(200, 200, 0, 1e-300));
    // The overflow is caught inside Draw and counted exactly once.
    EXPECT_EQ(HandledExceptionCount(), before + 1);
}

} // namespace

namespace {

TEST_F(PaneTest, KLineUnderlaySeparatesPeriods) {
    kLinePane(true);
    gs.ZhouQi = 9;
    set("time", 2, 959);
    set("time", 3, 1000);
    set("time", 6, 1029);
    set("time", 7, 1030);
    // Period 9 with bars 10 pixels wide puts separators at bar 3 (x 30) and bar 7 (x 70), where
    // the time passes 1000 and 1030. The label of the first of these is drawn at row 184.
    QStringList log = draw(200, 200);
    QStringList separators = log.filter(QStringLiteral(" pen=$0000FF,1,psDot"));
    EXPECT_EQ(separators,
              QStringList({QStringLiteral("LineTo(30,56-30,182) pen=$0000FF,1,psDot"),
                           QStringLiteral("LineTo(70,56-70,182) pen=$0000FF,1,psDot")}));
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(0,184,\"10:00\")")));

    // Day separators at every date change from bar 2 on, but not at the last bar.
    gs.ZhouQi = 10;
    // With period 10, the first separator falls at bar 2 (x 20) and the last at bar 8 (x 80),
    // seven in all.
    log = draw(200, 200);
    separators = log.filter(QStringLiteral(" pen=$0000FF,1,psDot"));
    ASSERT_EQ(separators.size(), 7);
    EXPECT_EQ(separators.first(), QStringLiteral("LineTo(20,56-20,182) pen=$0000FF,1,psDot"));
    EXPECT_EQ(separators.last(), QStringLiteral("LineTo(80,56-80,182) pen=$0000FF,1,psDot"));
    EXPECT_TRUE(has(log, QStringLiteral("TextOut(-4,184,\"0104\")")));
}

TEST_F(PaneTest, CloseOnlyDataIsDrawnAsDots) {
    TGS pane;
    pane.AddSeriesData(QStringLiteral("close"), std::vector<double>{10, 12, 11, 13, 12}, 5);
    pane.TimeShare = false;
    pane.DrawKFlag = 1;
    pane.OutputList.Add(QStringLiteral("syline=close::colorwhite,"));
    RecordingCanvas canvas(200, 121);
    pane.Draw(canvas, 0, 10, -1, -1, 240, QString());
    // There is one dot per close, five in total. Bar 1 rises from 10 to 12 and is red, while bar 2
    // falls to 11 and is cyan. Even with DrawKFlag set, no K-line record is added, so the output
    // list stays at one record.
    const QStringList dots = canvas.Log().filter(QStringLiteral("Ellipse("));
    ASSERT_EQ(dots.size(), 5);
    // Red where the close rose, cyan elsewhere (the first bar has nothing to rise from).
    EXPECT_TRUE(dots[0].startsWith(QStringLiteral("Ellipse(40,")));
    EXPECT_TRUE(dots[0].endsWith(QStringLiteral("brush=$FFFF00")));
    EXPECT_TRUE(dots[1].endsWith(QStringLiteral("brush=$0000FF")));
    EXPECT_TRUE(dots[2].endsWith(QStringLiteral("brush=$FFFF00")));
    EXPECT_EQ(pane.OutputList.Count(), 1);
}

TEST_F(PaneTest, CurrentPaneOutlinesItsValueStrip) {
    indicatorPane({});
    gs.IsCurrentPane = true;
    // A K-line pane outlines its value strip on the right, x 159 .. 200. A time-share pane
    // outlines the strip on its left, x 0 .. 41.
    EXPECT_TRUE(has(draw(200, 121),
                    QStringLiteral("Rectangle(159,1,200,120) pen=$000080,1,psSolid brush=clear")));
    gs.TimeShare = true;
    gs.ShowBottom = true;
    EXPECT_TRUE(has(draw(200, 121), QStringLiteral("Rectangle(0,0,41,103) pen=$000080")));
}

} // namespace
