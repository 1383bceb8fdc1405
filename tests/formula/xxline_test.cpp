/*
 * Checks the parts of XXLine that do not draw: its defaults and tool table, the pixel conversions
 * of a drawn TGS pane, the LineLayout level mapping, hit testing for every tool kind, and the
 * Fibonacci and Gann column sequences. The conversions return -1, and fromPane returns an empty
 * result, whenever the pane's layout is missing, collapsed or not finite; hit tests build on the
 * same conversions. HitTest returns an anchor number 1 to 3 when a point falls on that anchor's
 * mark, 4 when it falls on the shape's body, and -1 otherwise, and marks win over the body. Most
 * cases use the default pane, where bar b at value v sits at (10·b + 4, 110 - v).
 */
#include "formula/xxline.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "formula/xxline_geometry.h"
#include "xxline_testing.h"

namespace {

// Quiet NaN and infinity give the conversions values that have no integer pixel.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST(XXLine, CreateGivesTheDefaults) {
    const XXLine line;
    EXPECT_FALSE(line.IsSelected);
    EXPECT_EQ(line.ToolKind, -1);
    EXPECT_EQ(line.PenColor, 0x00FFFFu);
    EXPECT_EQ(line.PointCount, 0);
    EXPECT_EQ(line.PenWidth, 1);
    EXPECT_EQ(line.FontSize, 8);
    // Bars has three slots, one per possible anchor, all starting at bar 0.
    EXPECT_EQ(line.Bars, (std::array<int, 3>{0, 0, 0}));
}

TEST(XXLine, ToolTable) {
    struct Case {
        int kind;
        const char16_t* caption;
        int anchors;
    };
    // Kinds 0 and 25 lie outside the table and give an empty caption and no anchors. The count is
    // 3 only for kinds such as 5 and 9 that use a third anchor.
    const std::vector<Case> cases = {
        {1, u"线段", 2},        {5, u"价格通道线", 3},  {9, u"黄金目标线", 3},
        {13, u"线形回归带", 2}, {17, u"费波拉契线", 1}, {18, u"江恩时间序列", 1},
        {21, u"矩形", 2},       {24, u"文字注释", 1},   {0, u"", 0},
        {25, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(XXLine::toolCaption(c.kind), QString::fromUtf16(c.caption));
        EXPECT_EQ(XXLine::toolAnchors(c.kind), c.anchors);
    }
}

// --- conversions -------------------------------------------------------------------------

TEST(LineConversions, BarToColumnIsTheMiddleOfTheBody) {
    // A bar's column is the plot's left edge plus the truncated sum of (bar - first) · width and
    // an offset into the bar's body, as each case name gives it: width 10 and bar 3 give 30 + 4 =
    // 34. Truncation goes toward zero. With width 1, bar 9 before first bar 10 is -0.5 from Left
    // and truncates to 0, giving column 20; bar 8 is -1.5, truncates to -1, and gives 19.
    struct Case {
        const char* name;
        int left, first;
        float width;
        int bar, expected;
    };
    const std::vector<Case> cases = {
        {"width 10: body 8, offset 4", 0, 0, 10, 0, 4},
        {"width 10, third bar", 0, 0, 10, 3, 34},
        {"width 2: body 2, offset 1", 0, 0, 2, 5, 11},
        {"width 5: body 4, offset 2", 0, 0, 5, 1, 7},
        {"width 9: body 7, offset 3.5 truncated", 0, 0, 9, 1, 12},
        {"time-share width 0.75", 0, 0, 0.75F, 3, 2},
        {"plot left edge added", 40, 0, 10, 0, 44},
        {"offset -0.5 truncates toward zero to Left", 20, 10, 1, 9, 20},
        {"offset -1.5 gives Left - 1", 20, 10, 1, 8, 19},
        {"zero bar width puts every bar on Left", 20, 0, 0, 7, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pane = DrawnPane({TRect{c.left, 10, 400, 110}, c.first, c.width, 100, 0});
        EXPECT_EQ(pane->pixelOfBar(c.bar), c.expected);
    }
}

TEST(LineConversions, PriceToRowTruncatesTowardZero) {
    // A price's row counts up from the plot's bottom: Bottom - trunc((price - min) / unitsPerRow).
    // With 0..100 over rows 10..110, price 50 gives 110 - 50 = 60, while 0.5 and -0.5 both
    // truncate to 0 and stay on row 110. With 0..50, 25.25 / 0.5 = 50.5 truncates to 50, giving
    // row 60.
    struct Case {
        const char* name;
        float max, min, price;
        int expected;
    };
    const std::vector<Case> cases = {
        {"one pixel per unit", 100, 0, 50, 60},
        {"the scale's top", 100, 0, 100, 10},
        {"half a unit above min stays on Bottom", 100, 0, 0.5F, 110},
        {"half a unit below min too", 100, 0, -0.5F, 110},
        {"above the scale", 100, 0, 150, -40},
        {"two pixels per unit", 50, 0, 25.25F, 60},
        {"negative scale", 0, -100, -75, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pane = DrawnPane({TRect{0, 10, 400, 110}, 0, 10, c.max, c.min});
        EXPECT_EQ(pane->pixelOfPrice(c.price), c.expected);
    }
}

TEST(LineConversions, PixelToBarAndPrice) {
    // barAtPixel is first + trunc((x - Left) / width) and priceAtPixel is max - (y - Top) ·
    // unitsPerRow, neither clamped to the plot. With first 5, x = 45 gives 5 + trunc(2.5) = 7 and
    // x = 15 gives 5 + trunc(-0.5) = 5; y = 130 gives 100 - 120 = -20.
    struct Case {
        const char* name;
        int first;
        int x, y;
        int bar;
        float price;
    };
    // Plot (20, 10, 420, 110), bar width 10, values 100..0.
    const std::vector<Case> cases = {
        {"plot corner", 0, 20, 10, 0, 100},
        {"last pixel of the first bar", 0, 29, 110, 0, 0},
        {"next bar", 0, 30, 60, 1, 50},
        {"first bar added", 5, 45, 35, 7, 75},
        {"left of the plot truncates toward zero", 5, 15, 10, 5, 100},
        {"a whole bar left of the plot", 5, 5, 10, 4, 100},
        {"below the plot", 0, 20, 130, 0, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pane = DrawnPane({TRect{20, 10, 420, 110}, c.first, 10, 100, 0});
        EXPECT_EQ(pane->barAtPixel(c.x), c.bar);
        EXPECT_FLOAT_EQ(pane->priceAtPixel(c.y), c.price);
    }
}

TEST(LineConversions, AnchorsRoundTripThroughTheirBar) {
    // The body offset stays below one width, so a bar's column truncates back into that same bar,
    // for whole and fractional widths alike.
    for (const float width : {1.0F, 2.0F, 5.0F, 6.0F, 10.0F, 12.5F}) {
        const auto pane = DrawnPane({TRect{0, 10, 900, 110}, 3, width, 100, 0});
        for (int bar = 3; bar < 60; ++bar) {
            SCOPED_TRACE(testing::Message() << "width " << width << " bar " << bar);
            EXPECT_EQ(pane->barAtPixel(pane->pixelOfBar(bar)), bar);
        }
    }
}

TEST(LineConversions, UnusableLayoutGivesNone) {
    // undrawn selects a plain TGS instead of a pane built from layout.
    struct Case {
        const char* name;
        DrawnLayout layout;
        bool undrawn = false;
    };
    // Any one of these makes all four conversions return -1 and fromPane empty: no drawn layout,
    // max equal to min, a plot of zero or negative height, first bar or bar width of -1, a NaN
    // width, or an infinite scale.
    const std::vector<Case> cases = {
        {"window never drawn", {}, true},
        {"collapsed scale", {TRect{0, 10, 400, 110}, 0, 10, 50, 50}},
        {"plot of no height", {TRect{0, 10, 400, 10}, 0, 10, 100, 0}},
        {"plot upside down", {TRect{0, 110, 400, 10}, 0, 10, 100, 0}},
        {"first bar unset", {TRect{0, 10, 400, 110}, -1, 10, 100, 0}},
        {"bar width unset", {TRect{0, 10, 400, 110}, 0, -1, 100, 0}},
        {"bar width not a number", {TRect{0, 10, 400, 110}, 0, NaN, 100, 0}},
        {"infinite scale", {TRect{0, 10, 400, 110}, 0, 10, Inf, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pane = c.undrawn ? std::make_unique<TGS>() : DrawnPane(c.layout);
        EXPECT_EQ(pane->barAtPixel(50), -1);
        EXPECT_EQ(pane->priceAtPixel(50), -1.0F);
        EXPECT_EQ(pane->pixelOfBar(3), -1);
        EXPECT_EQ(pane->pixelOfPrice(50), -1);
        EXPECT_FALSE(LineLayout::fromPane(*pane));
    }
}

TEST(LineConversions, UnrepresentableValuesGiveNone) {
    const auto pane = DrawnPane();
    // Used to throw a conversion error from the truncation.
    EXPECT_EQ(pane->pixelOfPrice(1e30F), -1);
    EXPECT_EQ(pane->pixelOfPrice(NaN), -1);
    EXPECT_EQ(pane->pixelOfPrice(-Inf), -1);
    // A column for bar INT_MAX cannot be held in an int.
    EXPECT_EQ(pane->pixelOfBar(std::numeric_limits<int>::max()), -1);

    // Zero bar width: columns still convert, bars cannot be found.
    const auto flat = DrawnPane({TRect{0, 10, 400, 110}, 0, 0, 100, 0});
    EXPECT_EQ(flat->barAtPixel(50), -1);
    EXPECT_EQ(flat->pixelOfBar(50), 0);

    // At width 1e-30, column 399 would be about 4e32 bars past first bar 2e9, far beyond int, so
    // no bar is found.
    const auto narrow = DrawnPane({TRect{0, 10, 400, 110}, 2'000'000'000, 1e-30F, 100, 0});
    EXPECT_EQ(narrow->barAtPixel(399), -1);
}

TEST(LineConversions, LevelMappingUsesSingleUnitsPerPixel) {
    // 100 units over 300 rows: u = 1/3 as a single.
    const auto pane = DrawnPane({TRect{0, 0, 400, 300}, 0, 10, 100, 0});
    // Unlike pixelOfPrice, level rows count from the plot's top: levelPrice(row) is max - row · u,
    // and levelRow(v) truncates (max - v) / u, with u kept as a float.
    const auto layout = LineLayout::fromPane(*pane);
    ASSERT_TRUE(layout);
    const double u = static_cast<double>(1.0F / 3.0F);
    EXPECT_DOUBLE_EQ(layout->levelPrice(0), 100);
    EXPECT_DOUBLE_EQ(layout->levelPrice(150), 100 - 150 * u);
    EXPECT_EQ(layout->levelRow(100), 0);
    // 50 / u = 149.9999955: a double-precision u would give row 150.
    EXPECT_EQ(layout->levelRow(50), 149);
    // -1e300 would need a row far beyond int, so there is none.
    EXPECT_EQ(layout->levelRow(-1e300), std::nullopt);
}

// --- hit tests -----------------------------------------------------------------------------

struct HitCase {
    const char* name;
    int kind;
    std::vector<Anchor> anchors;
    int x, y;
    int expected;
};

// Each case builds a fresh line of its kind; the pane is shared because HitTest takes it as const.
void RunHitCases(const std::vector<HitCase>& cases, const TGS& pane) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ": " << c.name);
        const XXLine line = MakeLine(c.kind, c.anchors);
        EXPECT_EQ(line.HitTest(pane, c.x, c.y), c.expected);
    }
}

// Anchor pixels in the standard window: bar b, value v -> (10·b + 4, 110 - v).
const std::vector<Anchor> Rising = {{2, 80}, {12, 30}};     // (24, 30) -> (124, 80)
const std::vector<Anchor> Vertical = {{5, 80}, {5, 40}};    // (54, 30) -> (54, 70)
const std::vector<Anchor> Horizontal = {{5, 50}, {15, 50}}; // (54, 60) -> (154, 60)

TEST(XXLineHitTest, AnchorMarks) {
    const auto pane = DrawnPane();
    // A mark covers the 6 x 6 square from three pixels left of and above its anchor to two right
    // and below: for anchor (24, 30), (21, 27) is inside and column 27 is not. Column 20 misses
    // both the mark and the segment, which starts at 24. Where marks overlap, anchor 2 wins: (24,
    // 31) lies in the marks of (24, 30) and (24, 32). The note's unused slot 2 stays at bar 0 and
    // value 0, which is (4, 110), and is not found.
    RunHitCases(
        {
            {"on anchor 1", 1, Rising, 24, 30, 1},
            {"mark's left and top edges are inside", 1, Rising, 21, 27, 1},
            {"mark's right edge is outside (then the body)", 1, Rising, 27, 30, 4},
            {"left of the mark and the segment", 1, Rising, 20, 30, -1},
            {"on anchor 2", 1, Rising, 124, 80, 2},
            {"overlapping marks: the higher anchor wins", 1, {{2, 80}, {2, 78}}, 24, 31, 2},
            {"third anchor of a channel", 5, {{2, 80}, {12, 30}, {20, 50}}, 204, 60, 3},
            {"one-anchor tool ignores slot 2", 24, {{2, 80}}, 4, 110, -1},
        },
        *pane);
    // A slot beyond PointCount is not marked even when it holds a position.
    XXLine note = MakeLine(24, {{2, 80}});
    note.Bars[1] = 12;
    note.Prices[1] = 30;
    EXPECT_EQ(note.HitTest(*pane, 124, 80), -1);
}

TEST(XXLineHitTest, SegmentsLinesArrowsRays) {
    const auto pane = DrawnPane();
    const std::vector<Anchor> flatArrow = {{2, 50}, {12, 50}}; // (24, 60) -> (124, 60)
    // (74, 55) lies on the segment from (24, 30) to (124, 80) and is found; 10 rows off it is not.
    // Kind 2 extends the segment both ways to the plot's edges, while kind 4 extends it only
    // onward past anchor 2. Vertical and horizontal lines match only their own column or row, and
    // two anchors on one pixel count as vertical. Kind 3's wing from (124, 60) to (116, 64) passes
    // (120, 62).
    RunHitCases(
        {
            {"segment body", 1, Rising, 74, 55, 4},
            {"10 rows off the segment", 1, Rising, 74, 65, -1},
            {"beyond the segment's end", 1, Rising, 174, 105, -1},
            {"line extended past anchor 2", 2, Rising, 174, 105, 4},
            {"line extended back to the plot's left edge", 2, Rising, 2, 19, 4},
            {"vertical line below its anchors", 2, Vertical, 54, 100, 4},
            {"vertical line accepts only its own column", 2, Vertical, 55, 100, -1},
            {"horizontal line far right", 2, Horizontal, 300, 60, 4},
            {"horizontal line accepts only its own row", 2, Horizontal, 300, 61, -1},
            {"same pixel counts as vertical", 2, {{5, 50}, {5, 50}}, 54, 100, 4},
            {"arrow wing", 3, flatArrow, 120, 62, 4},
            {"no wing on a plain segment", 1, flatArrow, 120, 62, -1},
            {"ray onward", 4, Rising, 174, 105, 4},
            {"ray does not go backward", 4, Rising, 4, 20, -1},
            {"vertical ray down to Bottom", 4, {{5, 80}, {5, 60}}, 54, 100, 4},
            {"vertical ray down, nothing above", 4, {{5, 80}, {5, 60}}, 54, 15, -1},
            {"vertical ray up to Top", 4, {{5, 80}, {5, 90}}, 54, 15, 4},
            {"horizontal ray right", 4, Horizontal, 300, 60, 4},
            {"horizontal ray right, nothing left", 4, Horizontal, 30, 60, -1},
            {"horizontal ray left", 4, {{5, 50}, {1, 50}}, 5, 60, 4},
        },
        *pane);
}

TEST(XXLineHitTest, ChannelsAndParallels) {
    const auto pane = DrawnPane();
    // k = 0.5, c = 18; the parallel through (24, 50) has c3 = 38, the mirror -2.
    const std::vector<Anchor> sloped = {{2, 80}, {12, 30}, {2, 60}};
    // Vertical at 54, parallel at 84, mirror at 24; horizontal at 60, parallel 40, mirror 80.
    const std::vector<Anchor> upright = {{5, 80}, {5, 40}, {8, 60}};
    const std::vector<Anchor> level = {{5, 50}, {15, 50}, {8, 70}};
    // Kind 5 hits the main line, the parallel and its mirror, kind 6 the line and the parallel,
    // and kind 2 the line alone. On y = 0.5·x + 18, column 100 gives rows 68, 88 and 48. The
    // mirror lies as far on the other side as the parallel: c = 18 - (38 - 18) = -2.
    RunHitCases(
        {
            {"main line", 5, sloped, 100, 68, 4},
            {"parallel", 5, sloped, 100, 88, 4},
            {"parallel", 6, sloped, 100, 88, 4},
            {"no parallel on a plain line", 2, sloped, 100, 88, -1},
            {"mirror", 5, sloped, 100, 48, 4},
            {"no mirror without a channel", 6, sloped, 100, 48, -1},
            {"vertical parallel", 6, upright, 84, 100, 4},
            {"vertical mirror", 5, upright, 24, 100, 4},
            {"no vertical mirror", 6, upright, 24, 100, -1},
            {"horizontal parallel", 6, level, 300, 40, 4},
            {"horizontal mirror", 5, level, 300, 80, 4},
            {"no horizontal mirror", 6, level, 300, 80, -1},
        },
        *pane);
}

TEST(XXLineHitTest, BoxesArcAndTextNote) {
    const auto pane = DrawnPane();
    const std::vector<Anchor> falling = {{12, 30}, {2, 80}}; // (124, 80) -> (24, 30)
    // Kinds 7 and 21 are found only inside their box, never on its edges: (74, 55) is inside the
    // box from (24, 30) to (124, 80), while column 24, column 124 and row 30 are not. The arc with
    // its anchors swapped is still found inside its box.
    RunHitCases(
        {
            {"arc box inside", 7, Rising, 74, 55, 4},
            {"arc box edge is outside", 7, Rising, 74, 30, -1},
            {"arc drawn leftward, inside its box", 7, falling, 74, 55, 4},
            {"rectangle inside", 21, Rising, 74, 55, 4},
            {"rectangle's left edge is outside", 21, Rising, 24, 55, -1},
            {"rectangle's right edge is outside", 21, Rising, 124, 55, -1},
            {"rectangle far outside", 21, Rising, 200, 55, -1},
        },
        *pane);

    struct NoteCase {
        const char* name;
        QString text;
        int x, y, expected;
    };
    // Anchor (24, 30); the body is FontSize (8) times the UTF-8 length square.
    const std::vector<NoteCase> notes = {
        {"inside two letters", QStringLiteral("AB"), 30, 35, 4},
        {"16 pixels is the end", QStringLiteral("AB"), 40, 35, -1},
        {"a Chinese character counts three bytes", QStringLiteral("涨"), 40, 35, 4},
        {"empty note: found only on its mark", QString(), 28, 33, -1},
        {"empty note's mark", QString(), 26, 32, 1},
    };
    for (const auto& c : notes) {
        SCOPED_TRACE(c.name);
        XXLine note = MakeLine(24, {{2, 80}});
        note.NoteText = c.text;
        EXPECT_EQ(note.HitTest(*pane, c.x, c.y), c.expected);
    }
}

TEST(XXLineHitTest, LevelTools) {
    const auto pane = DrawnPane();
    // Anchor 1 at value 80 (row 30), anchor 2 at 40 (row 70); a level v lies on row
    // 10 + Trunc(100 - v).
    const std::vector<Anchor> move = {{2, 80}, {12, 40}};
    const std::vector<Anchor> target = {{2, 80}, {12, 40}, {20, 50}};
    // Kind 8 marks multiples of anchor 2's value. Kind 10 marks sections of the move from 80 to
    // 40, extended past it, kind 11 only its percentages, and kind 12 its eighths, 80 - k·5. Kind
    // 9 measures down from anchor 3: 50 - 0.5 × 40 = 30 lies on row 80. A level that falls on the
    // plot's bottom row 110, such as 0 % or 200 %, is not found.
    RunHitCases(
        {
            {"base line at anchor 2", 8, move, 300, 70, 4},
            {"150% of 40", 8, move, 300, 50, 4},
            {"50% of 40", 8, move, 300, 90, 4},
            {"80.9% of 40 (32.36)", 8, move, 300, 77, 4},
            {"0% lies on Bottom and is not a level", 8, move, 300, 110, -1},
            {"between levels", 8, move, 300, 51, -1},
            {"targets: first leg", 9, target, 74, 50, 4},
            {"targets: base at anchor 3", 9, target, 300, 60, 4},
            {"targets: 50% of the move down from 50", 9, target, 300, 80, 4},
            {"targets: 100% (10)", 9, target, 300, 100, 4},
            {"targets: between levels", 9, target, 300, 70, -1},
            {"section: anchor 1", 10, move, 300, 30, 4},
            {"section: anchor 2", 10, move, 300, 70, 4},
            {"section: 50%", 10, move, 300, 50, 4},
            {"section: 161.8% (15.28)", 10, move, 300, 94, 4},
            {"section: 200% lies on Bottom", 10, move, 300, 110, -1},
            {"percent: 25%", 11, move, 300, 40, 4},
            {"percent: 33.3% (66.68)", 11, move, 300, 43, 4},
            {"percent: 161.8% is not a percentage level", 11, move, 300, 94, -1},
            {"bands: first eighth", 12, move, 300, 35, 4},
            {"bands: seventh eighth", 12, move, 300, 65, 4},
            {"bands: between eighths", 12, move, 300, 37, -1},
        },
        *pane);
}

TEST(XXLineHitTest, VerticalSeries) {
    const auto pane = DrawnPane();
    RunHitCases(
        {
            {"cycle: anchor column", 16, {{2, 80}, {5, 80}}, 24, 100, 4},
            {"cycle: every 30 pixels", 16, {{2, 80}, {5, 80}}, 384, 100, 4},
            {"cycle: between", 16, {{2, 80}, {5, 80}}, 385, 100, -1},
            {"cycle: plot's bottom row", 16, {{2, 80}, {5, 80}}, 84, 110, 4},
            {"cycle: below the plot", 16, {{2, 80}, {5, 80}}, 84, 111, -1},
            {"cycle of zero period: one line", 16, {{5, 80}, {5, 60}}, 54, 100, 4},
            {"cycle of zero period: no repeat", 16, {{5, 80}, {5, 60}}, 84, 100, -1},
            {"Fibonacci: 33 bars on", 17, {{2, 80}}, 354, 100, 4},
            {"Fibonacci: 7 bars on", 17, {{2, 80}}, 94, 100, 4},
            {"Fibonacci: 3 bars is not a position", 17, {{2, 80}}, 54, 100, -1},
            {"Gann: 37 bars on", 18, {{2, 80}}, 394, 100, 4},
            {"Gann: 5 bars on", 18, {{2, 80}}, 74, 100, 4},
            {"Gann: 2 bars is not a position", 18, {{2, 80}}, 44, 100, -1},
        },
        *pane);
}

TEST(XXLineHitTest, SpeedResistanceAndGannAngles) {
    const auto pane = DrawnPane();
    // (24, 90) -> (124, 30): thirds through (124, 70) and (124, 50).
    const std::vector<Anchor> rise = {{2, 20}, {12, 80}};
    const std::vector<Anchor> backward = {{12, 20}, {2, 80}};
    // Kind 19's rays start at anchor 1 (24, 90) and cross anchor 2's column at rows 70, 50 and 30:
    // the 3:1 ray, slope -20/100, is at row 50 by column 224. Kind 20 adds a vertical line up and
    // a horizontal line right from anchor 1, plus rays at 2:1 by price (slope -30/100, row 30 at
    // column 224) and by time (slope -60/50, row 60 at column 49). Neither kind has any body when
    // anchor 2 lies left of anchor 1.
    RunHitCases(
        {
            {"3:1 ray beyond anchor 2", 19, rise, 224, 50, 4},
            {"3:2 ray", 19, rise, 74, 70, 4},
            {"full ray", 19, rise, 49, 75, 4},
            {"nothing right to left", 19, backward, 224, 50, -1},
            {"Gann: vertical up from anchor 1", 20, rise, 24, 50, 4},
            {"Gann: horizontal to the right", 20, rise, 300, 90, 4},
            {"Gann: 2:1 by price", 20, rise, 224, 30, 4},
            {"Gann: 2:1 by time", 20, rise, 49, 60, 4},
            {"Gann: no vertical down", 20, rise, 24, 100, -1},
            {"Gann: nothing right to left", 20, backward, 300, 90, -1},
        },
        *pane);
}

TEST(XXLineHitTest, KindsWithoutGeometryHaveOnlyAnchors) {
    const auto pane = DrawnPane();
    // These kinds, including 0, 25 and -1 outside the tool table, still find anchor 1's mark but
    // never a body.
    for (const int kind : {13, 14, 15, 22, 23, 0, 25, -1}) {
        SCOPED_TRACE(kind);
        const XXLine line = MakeLine(kind, Rising);
        EXPECT_EQ(line.HitTest(*pane, 24, 30), 1);
        EXPECT_EQ(line.HitTest(*pane, 74, 55), -1);
    }
}

// --- degenerate geometry -------------------------------------------------------------------

TEST(XXLineHitTest, UnusableLayoutFindsNothing) {
    // On each of these panes the conversions give -1, so even the anchor's own pixel is not found.
    const XXLine line = MakeLine(1, Rising);
    const auto undrawn = std::make_unique<TGS>();
    const auto collapsed = DrawnPane({TRect{0, 10, 400, 110}, 0, 10, 50, 50});
    const auto flat = DrawnPane({TRect{0, 10, 400, 10}, 0, 10, 100, 0});
    for (const TGS* pane : {undrawn.get(), collapsed.get(), flat.get()}) {
        EXPECT_EQ(line.HitTest(*pane, 24, 30), -1);
        EXPECT_EQ(line.HitTest(*pane, 0, 0), -1);
    }
}

TEST(XXLineHitTest, AnchorsOutsideThePlot) {
    // First visible bar 20: bars 10 and 15 lie left of the plot.
    const auto pane = DrawnPane({TRect{0, 10, 400, 110}, 20, 10, 100, 0});
    const std::vector<Anchor> left = {{10, 80}, {15, 70}}; // (-96, 30) -> (-46, 40)
    // The slope is (40 - 30) / (-46 + 96) = 0.2, so 200 columns on, at column 104, the extended
    // line is on row 70. The segment ends at column -46 and is not found, while the ray runs on
    // into the plot.
    RunHitCases(
        {
            {"extended line crosses the plot", 2, left, 104, 70, 4},
            {"segment stays outside", 1, left, 104, 70, -1},
            {"ray crosses the plot", 4, left, 104, 70, 4},
        },
        *pane);
}

TEST(XXLineHitTest, UnconvertibleAnchorHidesTheBodyOnly) {
    const auto pane = DrawnPane();
    // For 1e30, NaN and infinity anchor 2 has no row, so the body is not found but anchor 1's mark
    // still is.
    for (const float far : {1e30F, NaN, Inf}) {
        SCOPED_TRACE(far);
        XXLine line = MakeLine(2, {{2, 80}, {12, far}});
        // Used to throw a conversion error from the truncation.
        EXPECT_EQ(line.HitTest(*pane, 74, 55), -1);
        EXPECT_EQ(line.HitTest(*pane, 24, 30), 1);
    }
    // A slot the kind does not use may hold anything.
    XXLine segment = MakeLine(1, Rising);
    segment.Prices[2] = NaN;
    EXPECT_EQ(segment.HitTest(*pane, 74, 55), 4);
}

TEST(XXLineHitTest, ZeroBarWidthEnds) {
    // Every anchor on column 0; the Fibonacci positions would never advance.
    const auto pane = DrawnPane({TRect{0, 10, 400, 110}, 0, 0, 100, 0});
    // Column 0 is both the anchor and the first Fibonacci line. The step is 0 pixels, so column 10
    // is never reached.
    EXPECT_EQ(MakeLine(17, {{5, 80}}).HitTest(*pane, 0, 100), 4);
    EXPECT_EQ(MakeLine(17, {{5, 80}}).HitTest(*pane, 10, 100), -1);
    EXPECT_EQ(MakeLine(18, {{5, 80}}).HitTest(*pane, 0, 100), 4);
    // Two anchors on the same column give a cycle of zero period: one line, at column 0.
    EXPECT_EQ(MakeLine(16, {{5, 80}, {9, 60}}).HitTest(*pane, 0, 100), 4);
}

TEST(LineColumns, FibonacciAndGann) {
    struct Case {
        const char* name;
        bool gann;
        int x1, step, right;
        std::vector<LabelledColumn> expected;
    };
    // fibonacciColumns puts label n at x1 + (n - 1)·step and needs a column left of right; with
    // step 0 it stops after the first. gannColumns puts each label on the column of the previous
    // label's bar count (1 at x1, 5 one step on, 9 five steps on) and keeps a column equal to
    // right. With x1 0, step 100 and right 500 that gives 0, 100 and 500; the next, 900, lies past
    // 500.
    const std::vector<Case> cases = {
        {"Fibonacci",
         false,
         24,
         10,
         400,
         {{24, 1}, {24, 1}, {34, 2}, {44, 3}, {64, 5}, {94, 8}, {144, 13}, {224, 21}, {354, 34}}},
        {"Fibonacci ends when the step truncates to 0", false, 24, 0, 400, {{24, 1}}},
        {"Fibonacci anchor right of the plot", false, 400, 10, 400, {}},
        {"Gann: the line one bar on shows 5",
         true,
         24,
         10,
         400,
         {{24, 1},
          {34, 5},
          {74, 9},
          {114, 11},
          {134, 14},
          {164, 17},
          {194, 21},
          {234, 23},
          {254, 25},
          {274, 32},
          {344, 37},
          {394, 41}}},
        {"Gann: Right itself is drawn", true, 0, 100, 500, {{0, 1}, {100, 5}, {500, 9}}},
        {"Gann anchor beyond Right", true, 401, 10, 400, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.gann ? gannColumns(c.x1, c.step, c.right)
                         : fibonacciColumns(c.x1, c.step, c.right),
                  c.expected);
    }
    // Bars narrower than a pixel: all 23 Gann lines on the anchor, as the tool defines them.
    EXPECT_EQ(gannColumns(5, 0, 400).size(), 23u);
}

} // namespace
