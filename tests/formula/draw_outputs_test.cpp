// Pane renderer: how each output record kind and the signal marks are drawn.
#include <cmath>
#include <functional>
#include <limits>

#include "draw_testing.h"
#include "formula/iconsource.h"
#include "guiapp.h"
#include "platform/delphi.h"
#include "platform/rastercanvas.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Installs a provider of plain 16 x 16 pictures for one test and records what was asked.
class ScopedIcons {
public:
    ScopedIcons()
        : m_previous(SetIconSource([this](int index) {
              Asked.push_back(index);
              if (index < 0 || index >= 24)
                  return QImage();
              QImage image(IconSize, IconSize, QImage::Format_ARGB32);
              image.fill(Qt::yellow);
              return image;
          })) {}
    ~ScopedIcons() { SetIconSource(m_previous); }
    ScopedIcons(const ScopedIcons&) = delete;
    ScopedIcons& operator=(const ScopedIcons&) = delete;

    std::vector<int> Asked;

private:
    IconSource m_previous;
};

std::vector<double> values(std::initializer_list<double> list) {
    return std::vector<double>(list);
}

struct RecordCase {
    const char* name;
    std::vector<const char*> records;
    std::function<void(PaneTest&, TGS&)> setup;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

using OutputTest = PaneTest;

// Each case builds its own TGS over gs, adds its records and then ployline p1 and p2, and draws
// bars 0..9 into a 200 x 121 recording canvas. With the row formula above, v = 10 gives row 114 -
// 10 = 104 and v = 11 gives row 94. So "LineTo(5,104-15,94)" is the segment from the middle of bar
// 0 to the middle of bar 1.
TEST_F(OutputTest, EveryRecordKindDrawsItsShape) {
    // Row of v = 114 - Trunc((v - 9) * 10); bar b spans columns 10 b .. 10 b + 7, middle 10 b + 5.
    feed("g", values({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // c1 holds over bars 0..4 and c2 over bars 6..7, and neither holds at bar 5. The partline case
    // expects red up to bar 5, then green from bar 5 on, including bars 7..8 where c2 is already 0
    // again.
    feed("c1", values({1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    feed("c2", values({0, 0, 0, 0, 0, 0, 1, 1, 0, 0}));
    feed("f", values({10, 11, 10, 12, 12, 12, 12, 12, 12, 12}));
    // sig is nonzero only at bars 0 and 5. So drawtext puts its text only at p1 = 10 (row 104) and
    // p1 = 15 (row 54), and nothing at bar 1 (row 94).
    feed("sig", values({1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // cs alternates between -1 and 9, which widens the scale to -1..19. There v = -1 falls on row
    // 114, 0 on row 109 and 9 on row 114 - 50 = 64, so colour sticks alternate below and above the
    // zero line.
    feed("cs", values({-1, 9, -1, 9, -1, 9, -1, 9, -1, 9}));
    // These setups switch the pane to high quality and to 3-D bars. The cases expect SetPixels
    // instead of LineTo for the first, and an 8 x 2 picture stretched over the bar instead of
    // FillRect for the second.
    const auto high = [](PaneTest&, TGS& g) { g.High = true; };
    const auto bar3d = [](PaneTest&, TGS& g) { g.ShowBar3d = true; };
    const std::vector<RecordCase> cases = {
        {"syline breaks at a missing value",
         {"syline=g::colorred"},
         [](PaneTest&, TGS& g) { g.FindVariable(QStringLiteral("g"))->Values[3] = 99999; },
         {"LineTo(5,104-15,94) pen=$0000FF,1,psSolid", "LineTo(15,94-25,84)", "MoveTo(45,64)",
          "LineTo(45,64-55,54)"},
         {"LineTo(25,84-"}},
        {"syline breaks at 0/0",
         {"syline=g::colorred"},
         [](PaneTest&, TGS& g) { g.FindVariable(QStringLiteral("g"))->Values[3] = NaN; },
         {"LineTo(15,94-25,84)", "MoveTo(45,64)", "LineTo(45,64-55,54)"},
         {"LineTo(25,84-"}},
        {"syline of a number is a level",
         {"syline=15::colorred"},
         nullptr,
         {"LineTo(5,54-15,54) pen=$0000FF", "LineTo(85,54-95,54) pen=$0000FF"},
         {}},
        {"syline takes style and colour from its attributes",
         {"syline=p1::colorgreen,linedash"},
         nullptr,
         {"LineTo(5,104-15,94) pen=$00FF00,1,psDash"},
         {}},
        {"syline of a high-quality pane is anti-aliased",
         {"syline=p1::colorred"},
         high,
         {"SetPixels(5,104,$0000FF)", "SetPixels(10,99,$0000FF)"},
         {"LineTo(5,104-15,94)"}},
        {"partline goes on in the last colour",
         {"partline=p1,c1,colorred,c2,colorgreen"},
         nullptr,
         {"LineTo(45,64-55,54) pen=$0000FF", "LineTo(55,54-65,44) pen=$00FF00",
          "LineTo(75,34-85,24) pen=$00FF00"},
         {}},
        {"partline of a high-quality pane leaves gaps",
         {"partline=p1,c1,colorred,c2,colorgreen"},
         high,
         {"SetPixels(40,69,$0000FF)", "SetPixels(60,49,$00FF00)"},
         {"SetPixels(50,59,"}},
        {"fspartline starts after the left strip and colours by direction",
         {"fspartline=f,colorred,colorgreen"},
         nullptr,
         {"LineTo(45,104-55,94) pen=$0000FF", "LineTo(55,94-65,104) pen=$00FF00"},
         {}},
        {"drawtext centres the stored text on the bar",
         {"drawtext=sig,p1,'buy',colorred"},
         nullptr,
         {"TextOut(-11,104,\"'buy'\") font=WenQuanYi Micro Hei,9,$0000FF",
          "TextOut(39,54,\"'buy'\")"},
         {"TextOut(-1,94,"}},
        {"volstick rises to the volume from the bottom",
         {"volstick=p1,p2,p1,colorred,colorgreen"},
         nullptr,
         // Sticks put the scale's minimum at 0: row of v = 114 - Trunc(v * 100 / 19).
         {"FillRect(0,62,8,114) brush=$0000FF"},
         {}},
        {"volstick takes colour B unless series 3 exceeds series 2",
         {"volstick=p1,p1,p2,colorred,colorgreen"},
         nullptr,
         {"FillRect(0,62,8,114) brush=$00FF00"},
         {}},
        {"volstick with 3-D bars",
         {"volstick=p1,p2,p1,colorred,colorgreen"},
         bar3d,
         {"StretchDraw(0,62,8,114,8x2)"},
         {"FillRect(0,62"}},
        // Scale -1 .. 19: row of v = 114 - Trunc((v + 1) * 5), zero row 109.
        {"colorstick from the zero line",
         {"colorstick=cs,colorred,colorgreen"},
         nullptr,
         {"LineTo(0,109-160,109) pen=$FFFFFF", "LineTo(4,114-4,109) pen=$00FF00",
          "LineTo(14,64-14,109) pen=$0000FF"},
         {}},
        {"colorstick with 3-D bars",
         {"colorstick=cs,colorred,colorgreen"},
         bar3d,
         {"StretchDraw(0,114,8,109,8x2)", "StretchDraw(10,64,18,109,8x2)"},
         {}},
        {"btx starts at the fifth bar",
         {"btx=p1"},
         nullptr,
         {"FillRect(40,74,48,64) brush=$0221F7", "FillRect(90,24,98,14) brush=$0221F7"},
         {"FillRect(30,"}},
        {"twr joins each bar to the one before",
         {"twr=p1"},
         nullptr,
         {"FillRect(10,94,18,104) brush=$0000FF"},
         {"FillRect(0,"}},
        {"malformed records are skipped, the others drawn",
         {"stickline=up,p1,p2,1e12,0,colorred", "stickline=up,p1,p2,abc,0", "syline=p1::colorred"},
         nullptr,
         {"LineTo(5,104-15,94) pen=$0000FF"},
         {"Rectangle(0,104"}},
        {"records of missing series draw nothing",
         {"syline=nosuch::colorred", "stickline=up,nosuch,p2,3,0", "drawkline=h2,l2,o2,c2"},
         nullptr,
         {},
         {"pen=$0000FF", "Rectangle("}},
    };
    // Taken before the loop, so the comparison after it shows that no case, malformed ones
    // included, added a handled exception.
    const int failures = HandledExceptionCount();
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pane per case keeps one case's records out of the next. Its series are reached
        // through gs, so a setup that writes into g changes the data of later cases until the
        // restoring loop below.
        TGS pane(&gs);
        pane.TimeShare = false;
        pane.SetFrameFlags(true, false, true, false);
        for (const char* r : c.records)
            pane.OutputList.Add(QString::fromLatin1(r));
        // Every case also draws p1 and p2. They set the 9..19 scale the row formula assumes,
        // unless a case's own series reach further, as cs does.
        pane.OutputList.Add(QStringLiteral("ployline=p1"));
        pane.OutputList.Add(QStringLiteral("ployline=p2"));
        if (c.setup)
            c.setup(*this, pane);
        // 121 rows leave row 114 as the bottom of the plot, the row of the scale minimum 9.
        RecordingCanvas canvas(200, 121);
        // The 10 is the bar width in pixels, which gives bar b the columns 10 b .. 10 b + 7.
        pane.Draw(canvas, 0, 10, -1, -1, 240, QString());
        for (const char* line : c.present)
            EXPECT_TRUE(has(canvas.Log(), QString::fromUtf8(line))) << line;
        for (const char* line : c.absent)
            EXPECT_FALSE(has(canvas.Log(), QString::fromUtf8(line))) << line;
        // Restore the shared series a case changed.
        for (int i = 0; i < Bars; ++i)
            gs.FindVariable(QStringLiteral("g"))->Values[static_cast<size_t>(i)] = 10 + i;
    }
    // Malformed widths such as 1e12 and "abc" must be skipped without raising the
    // handled-exception count.
    EXPECT_EQ(HandledExceptionCount(), failures);
}

// Widths 2 and 3 are pixel counts. 0.8 and 1.5 scale with the bar width, so 0.8 gives 4 pixels at
// bar width 10 and 2 at bar width 5. Zero or a negative width gives one pixel. A hollow flag of 1
// leaves the brush clear. An empty colour draws red, $0000FF.
TEST_F(OutputTest, StickWidthsAreFractionsOfTheBarOrPixels) {
    struct Case {
        const char* width;
        const char* hollow;
        const char* colour;
        double barWidth;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"0.8", "0", "colorred", 10, "Rectangle(0,104,4,114) pen=$0000FF,1,psSolid brush=$0000FF"},
        {"0.8", "0", "colorred", 5, "Rectangle(0,104,2,114) pen=$0000FF,1,psSolid brush=$0000FF"},
        {"1.5", "0", "colorred", 10, "Rectangle(0,104,7,114) pen=$0000FF"},
        {"3", "0", "", 10, "Rectangle(0,104,3,114) pen=$0000FF,1,psSolid brush=$0000FF"},
        {"2", "0", "colorgreen", 10, "Rectangle(0,104,2,114) pen=$00FF00,1,psSolid brush=$00FF00"},
        {"0", "1", "colorgreen", 10, "Rectangle(0,104,1,114) pen=$00FF00,1,psSolid brush=clear"},
        {"-2", "1", "colorgreen", 10, "Rectangle(0,104,1,114) pen=$00FF00,1,psSolid brush=clear"},
    };
    for (const Case& c : cases) {
        // The trace names width and hollow flag, the two fields that tell the cases apart.
        SCOPED_TRACE(std::string(c.width) + " " + c.hollow);
        indicatorPane({QStringLiteral("stickline=up,p1,p2,%1,%2,%3")
                           .arg(QString::fromLatin1(c.width), QString::fromLatin1(c.hollow),
                                QString::fromLatin1(c.colour))});
        // The fourth draw argument is the bar width: 5 in the second case, 10 in all the others.
        EXPECT_TRUE(has(draw(200, 121, 0, c.barWidth), QString::fromLatin1(c.expected)));
    }
    // Equal prices make a stick one row high.
    indicatorPane({QStringLiteral("stickline=up,p1,p1,3,0,colorred")});
    // p1 at bar 0 is 10, row 104. Top and bottom are the same row, so the rectangle ends at 105,
    // one row high.
    EXPECT_TRUE(has(draw(200, 121), QStringLiteral("Rectangle(0,104,3,105)")));
}

// Worked rows: 9.5 -> 182, 10 -> 176, 10.5 -> 170, 11 -> 164, 11.5 -> 158, 12 -> 152 and 20 -> 182
// - 126 = 56. Bar 1 opens at 11.5 and closes at 11, so it is a falling body. Bar 2 opens and
// closes at 12, so it is flat.
TEST_F(OutputTest, CandlesAndBars) {
    // Price pane: row of v = 182 - Trunc((v - 9.5) * 12); drawn width 8.
    set("open", 1, 11.5);
    set("close", 1, 11);
    set("open", 2, 12);
    set("close", 2, 12);
    set("high", 8, 20);
    // A K-line pane over the fixture's price series.
    kLinePane(true);
    QStringList log = draw(200, 200);
    for (const char* line : {
             "LineTo(4,164-4,182) pen=$0000FF",                              // wick of a rise
             "Rectangle(0,176,8,170) pen=$0000FF,1,psSolid brush=$0000FF",   // rising body
             "Rectangle(10,158,18,164) pen=$FFFF00,1,psSolid brush=$FFFF00", // falling body
             "Rectangle(20,152,28,151) pen=$FFFF00",                         // unchanged: 1 row
             "LineTo(84,56-96,44) pen=$C0C0C0", // highest mark at the first bar reaching it
             "TextOut(96,42,\"20.00\")",
             "LineTo(4,182-16,182) pen=$C0C0C0", // lowest mark
             "TextOut(16,176,\"9.50\")",
         })
        EXPECT_TRUE(has(log, QString::fromLatin1(line))) << line;
    // Bar 9 also reaches 20, but the high mark stays at bar 8, the first bar to reach it.
    EXPECT_FALSE(has(log, QStringLiteral("LineTo(94,56-106")));
    // Exactly two silver-outlined unfilled rectangles; the second pass below must keep that count.
    EXPECT_EQ(log.filter(QStringLiteral("$C0C0C0 brush=clear")).size(), 2);

    // A second K-line record in the same pass marks the extremes no more.
    // Used to draw both marks and their labels again for every K-line record.
    gs.ForceRedraw = 1;
    gs.OutputList.Add(QStringLiteral("drawkline=high,low,open,close"));
    log = draw(200, 200);
    // Bar 0's body appears once per K-line record, yet the extremes and their labels appear only
    // once.
    EXPECT_EQ(log.filter(QStringLiteral("Rectangle(0,176,8,170)")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("$C0C0C0 brush=clear")).size(), 2);
    EXPECT_EQ(texts(log, 42, Colors::Silver), QStringList{QStringLiteral("20.00")});
    // Removes the added record, the last in the list, so the style checks below draw with a single
    // K-line record.
    gs.OutputList.Delete(gs.OutputList.Count() - 1);

    gs.ForceRedraw = 1;
    // In the American style, close 10.5 (row 170) ticks left over columns 0..4 and open 10 (row
    // 176) ticks right over columns 4..8.
    gs.KStyle = TKStyple::ksAmericia;
    log = draw(200, 200);
    // Close on the left, open on the right, no body.
    EXPECT_TRUE(has(log, QStringLiteral("LineTo(0,170-4,170) pen=$0000FF")));
    EXPECT_TRUE(has(log, QStringLiteral("LineTo(4,176-8,176) pen=$0000FF")));
    EXPECT_FALSE(has(log, QStringLiteral("Rectangle(0,176")));

    gs.ForceRedraw = 1;
    gs.KStyle = TKStyple::ksBar;
    // With 3-D bars, the body of bar 0 becomes an 8 x 2 picture stretched over rows 176..170.
    gs.ShowBar3d = true;
    EXPECT_TRUE(has(draw(200, 200), QStringLiteral("StretchDraw(0,176,8,170,8x2)")));
}

TEST_F(OutputTest, IconsComeFromTheInstalledSource) {
    feed("sig", values({1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    indicatorPane({QStringLiteral("drawicon=sig,p1,3")});
    // Without the scoped source, no picture is drawn.
    EXPECT_FALSE(has(draw(200, 121), QStringLiteral("Draw(")));
    ScopedIcons icons;
    const QStringList log = draw(200, 121);
    // Pictures sit at the bar's left column and the p1 row: bar 0 at (0,104) and bar 5 at (50,54).
    EXPECT_TRUE(has(log, QStringLiteral("Draw(0,104,16x16)")));
    EXPECT_TRUE(has(log, QStringLiteral("Draw(50,54,16x16)")));
    EXPECT_EQ(log.filter(QStringLiteral("Draw(")).size(), 2);
    // Record number 3 asks the source for index 2. It asks once, although two pictures are drawn.
    EXPECT_EQ(icons.Asked, std::vector<int>{2});
    // A picture number that is no number draws nothing.
    indicatorPane({QStringLiteral("drawicon=sig,p1,x")});
    // Nothing is drawn and the pass still finishes.
    EXPECT_FALSE(has(draw(200, 121), QStringLiteral("Draw(")));
}

// Signal entries are comma-separated. The third field is 0 for a mark under the bar's low (red
// text) and 1 for a mark over its high (green text). The two malformed entries must be skipped.
TEST_F(OutputTest, SignalMarksSitUnderAndOverTheirBars) {
    ScopedIcons icons;
    kLinePane(true);
    gs.SignalList.Add(QStringLiteral("20240102,0930,0,a,买入"));
    gs.SignalList.Add(QStringLiteral("20240103,0930,1,b,卖出"));
    gs.SignalList.Add(QStringLiteral("20240104,0930,x,c,坏"));
    gs.SignalList.Add(QStringLiteral("2024"));
    const int failures = HandledExceptionCount();
    const QStringList log = draw(200, 200);
    // Bar 0: low row 182, an arrow 5 below it and the text under the arrow.
    EXPECT_TRUE(has(log, QStringLiteral("Draw(-4,187,16x16)")));
    EXPECT_TRUE(
        has(log, QStringLiteral("TextOut(-4,203,\"买入\") font=WenQuanYi Micro Hei,9,$0000FF")));
    // Bar 1: high row 152, the arrow 5 above it and the text over the arrow.
    EXPECT_TRUE(has(log, QStringLiteral("Draw(6,131,16x16)")));
    EXPECT_TRUE(
        has(log, QStringLiteral("TextOut(6,115,\"卖出\") font=WenQuanYi Micro Hei,9,$00FF00")));
    // The entry without a digit code is skipped; the pass goes on.
    EXPECT_FALSE(has(log, QStringLiteral("坏")));
    // Neither the non-digit code nor the one-field entry raises a handled exception.
    EXPECT_EQ(HandledExceptionCount(), failures);
    EXPECT_EQ(gs.DrawnFirstBar, 0);
}

TEST_F(OutputTest, SticksAndFlatCandlesOnARasterImage) {
    // Text metrics on a QImage need a Qt GUI application object.
    EnsureGuiApplication();
    // Only bar 0 meets the stickline condition.
    feed("first", values({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    set("open", 2, 12);
    set("close", 2, 12);
    TGS pane(&gs);
    pane.TimeShare = false;
    pane.DrawKFlag = 1;
    pane.SetFrameFlags(false, false, false, false);
    pane.OutputList.Add(QStringLiteral("stickline=first,p1,p2,0.8,0,colorred"));
    QImage image(40, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    RasterCanvas canvas(image);
    // Half of a text height plus 2: the margin the row lambda below leaves under the plot.
    const int bottom = (canvas.TextHeight(QStringLiteral("H")) + 2) / 2;
    pane.Draw(canvas, 0, 10, -1, -1, 240, QString());
    // Asserted first because row() builds on ScaleMin and PixelsPerUnit, read from the pane after
    // the draw.
    ASSERT_FLOAT_EQ(pane.ScaleMin, 9);
    const auto row = [&](double v) {
        return 100 - bottom - Trunc((v - pane.ScaleMin) * pane.PixelsPerUnit);
    };
    const auto at = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
    // A stick of 0.8 bars of 10 pixels: columns 0..3, rows row(10) .. row(9) - 1.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(x, row(9) - 1), Colors::Red) << x;
    // Column 5 lies past the 4-pixel stick.
    EXPECT_NE(at(5, row(9) - 1), Colors::Red);
    // The stick's bottom edge is exclusive: row(9) itself stays unpainted.
    EXPECT_NE(at(0, row(9)), Colors::Red);
    // Bar 2 opens and closes at 12: a body one row high over columns 20..27.
    for (int x : {20, 21, 27})
        EXPECT_EQ(at(x, row(12)), Colors::Aqua) << x;
    // Rows just above and below, and column 28 past the 8-pixel body, must not be painted.
    EXPECT_NE(at(21, row(12) - 1), Colors::Aqua);
    EXPECT_NE(at(21, row(12) + 1), Colors::Aqua);
    EXPECT_NE(at(28, row(12)), Colors::Aqua);
}

} // namespace

namespace {

// Only drawtext and drawicon report their undefined price series, once each and in record order.
// The syline of nosuch3 adds no report. Nothing goes to Shown.
TEST_F(OutputTest, MissingPriceOfIconsAndTextsIsReported) {
    indicatorPane({QStringLiteral("drawtext=up,nosuch,'x',colorred"),
                   QStringLiteral("drawicon=up,nosuch2,1"), QStringLiteral("syline=nosuch3")});
    const QStringList log = draw(200, 121);
    EXPECT_EQ(sink.Reported, QList<QString>({QStringLiteral("变量名: nosuch 没有定义!"),
                                             QStringLiteral("变量名: nosuch2 没有定义!")}));
    EXPECT_TRUE(sink.Shown.isEmpty());
    EXPECT_FALSE(has(log, QStringLiteral("'x'")));
}

} // namespace

namespace {

// The values are p1's with 0/0 at bar 3. Expected entries follow the usual rows, for example n =
// 14 -> row 64, and p2 at bar 4 -> row 74 for the stickline.
TEST_F(OutputTest, NonFiniteValuesAreSkippedByEveryKind) {
    // n = p1 with 0/0 at bar 3; each kind still draws bar 4 (columns 40..47).
    std::vector<double> n{10, 11, 12, std::numeric_limits<double>::quiet_NaN(), 14, 15, 16,
                          17, 18, 19};
    feed("n", n);
    struct Case {
        const char* record;
        const char* barFour;
    };
    const std::vector<Case> cases = {
        {"syline=n::colorred", "LineTo(45,64-55,54)"},
        {"partline=n,up,colorred,up,colorgreen", "LineTo(45,64-55,54)"},
        {"fspartline=n,colorred,colorgreen", "LineTo(85,64-95,54)"},
        {"stickline=up,n,p2,3,0,colorred", "Rectangle(40,64,43,74)"},
        {"drawtext=up,n,'t',colorred", "TextOut(35,64,\"'t'\")"},
        {"volstick=n,p2,p1,colorred,colorgreen", "FillRect(40,"},
        {"colorstick=n,colorred,colorgreen", "LineTo(44,"},
        {"drawkline=n,p2,p2,n", "Rectangle(40,"},
        {"btx=n", "FillRect(90,"},
        {"twr=n", "FillRect(50,"},
    };
    const int failures = HandledExceptionCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        indicatorPane({QString::fromLatin1(c.record)});
        const QStringList log = draw(200, 121);
        // Each kind must still reach bar 4.
        EXPECT_TRUE(has(log, QString::fromLatin1(c.barFour)));
        // A 0/0 turned into a pixel would show up as a number near the 32-bit limits.
        EXPECT_FALSE(has(log, QStringLiteral("2147483")));
    }
    // Skipping the non-finite bar must not go through a handled exception.
    EXPECT_EQ(HandledExceptionCount(), failures);
}

} // namespace

namespace {

TEST_F(OutputTest, PixelsBeyondTheIntegerRangeSkipTheRecord) {
    // Row of v = 114 - Trunc((v - 9) * 10). Each first record needs a pixel just past the 32-bit
    // range; the colour-green line after it still draws.
    // Used to wrap round and draw at a row or column near -2^31 instead of skipping the record.
    struct Case {
        const char* record;
        const char* absent;
    };
    const std::vector<Case> cases = {
        // (v - 9) * 10 = -2147483590: the row would be 2147483704.
        {"syline=-214748350::colorred", "pen=$0000FF"},
        // The stick of bar 5 would end at column 50 + 2147483600.
        {"stickline=up,p1,p2,2147483600,0,colorred", "Rectangle(50,"},
    };
    const int failures = HandledExceptionCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The green p1 line comes after the overflowing record, so it shows that only that record
        // is skipped.
        indicatorPane({QString::fromLatin1(c.record), QStringLiteral("syline=p1::colorgreen")});
        const QStringList log = draw(200, 121);
        EXPECT_FALSE(has(log, QString::fromLatin1(c.absent)));
        // No coordinate near -2^31 (the legend shows the level itself, nine digits long).
        EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral(R"(-2147\d{6})"))).isEmpty());
        EXPECT_TRUE(has(log, QStringLiteral("LineTo(5,104-15,94) pen=$00FF00")));
    }
    EXPECT_EQ(HandledExceptionCount(), failures);
}

} // namespace
