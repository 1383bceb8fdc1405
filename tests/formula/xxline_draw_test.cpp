/*
 * Checks how XXLine::DrawShape paints each tool kind in two ways: by comparing the text log of a
 * RecordingCanvas with expected logs built from small string builders, and by reading exact pixels
 * that a RasterCanvas paints into a QImage. Seg and Text produce entries in the form the recording
 * canvas writes them. DrawLog runs one draw on a 400 x 120 canvas and joins the entries. Each case
 * builds its pane with DrawnPane and its line with MakeLine. In the default pane, bar b at value v
 * lands on column 10·b + 4 and row 110 - v, and the plot spans rows 10 to 110.
 */
#include "formula/xxline.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "guiapp.h"
#include "platform/rastercanvas.h"
#include "platform/recordingcanvas.h"
#include "testsupport.h"
#include "xxline_testing.h"

namespace {

// Pen suffix that the recording canvas appends to a stroke: colour $00FFFF, which is also XXLine's
// default PenColor, width 1, solid. YellowDot is the same pen dotted, used for the secondary rays
// and levels below.
const QString Yellow = QStringLiteral("pen=$00FFFF,1,psSolid");
const QString YellowDot = QStringLiteral("pen=$00FFFF,1,psDot");
// Font and brush suffix of every TextOut entry; it starts with a space because it is appended
// right after the closing parenthesis.
const QString Font8 = QStringLiteral(" font=WenQuanYi Micro Hei,8,$00FFFF brush=clear");

// One stroke is two entries: a MoveTo to the start, then a LineTo that records both the start and
// the end, followed by the pen. QString::arg replaces every copy of the lowest marker, so %1 and
// %2 are filled twice: Seg(24, 30, 124, 80) gives "MoveTo(24,30)" and "LineTo(24,30-124,80)
// pen=...".
QString Seg(int x0, int y0, int x1, int y1, const QString& pen = Yellow) {
    return QStringLiteral("MoveTo(%1,%2)\nLineTo(%1,%2-%3,%4) ").arg(x0).arg(y0).arg(x1).arg(y1) +
           pen;
}

// Expected TextOut entry: position, quoted text, then the shared font and clear brush.
QString Text(int x, int y, const QString& text) {
    return QStringLiteral("TextOut(%1,%2,\"").arg(x).arg(y) + text + QStringLiteral("\")") + Font8;
}

// The log of one DrawShape call on a canvas 400 x 120, as one text.
QString DrawLog(const XXLine& line, const TGS* pane, int mode, int canvasTop = 0) {
    // A fresh recording canvas per call keeps separate draws apart; canvasTop is passed through
    // for windows that do not start at the image's top row.
    RecordingCanvas canvas(400, 120);
    line.DrawShape(pane, canvas, mode, canvasTop);
    return canvas.Log().join(u'\n');
}

QString Lines(const QStringList& lines) {
    return lines.join(u'\n');
}

const std::vector<Anchor> Rising = {{2, 80}, {12, 30}}; // (24, 30) -> (124, 80)

TEST(XXLineDraw, SelectedSegmentShowsWhiteMarksFirst) {
    const auto pane = DrawnPane();
    XXLine line = MakeLine(1, Rising);
    line.IsSelected = true;
    // Each mark is a 6 x 6 square from three pixels left of and above its anchor, filled and
    // outlined in white. Both marks are logged before the segment, so the stroke paints over them.
    const QString white = QStringLiteral(" pen=$FFFFFF,1,psSolid brush=$FFFFFF");
    EXPECT_EQ(DrawLog(line, pane.get(), XXLine::PlacingMode),
              Lines({QStringLiteral("Rectangle(21,27,27,33)") + white,
                     QStringLiteral("Rectangle(121,77,127,83)") + white, Seg(24, 30, 124, 80)}));
}

TEST(XXLineDraw, KindsByMode) {
    struct Case {
        const char* name;
        // Tool kind as MakeLine stores it; kind 13 is one of the kinds with no drawn shape.
        int kind;
        std::vector<Anchor> anchors;
        // Mode 1 bounds open-ended lines by the plot (rows 10 to 110, from column 0), mode 0 by
        // the whole 400 x 120 canvas. For kind 2 through (24, 30) and (124, 80), slope 0.5: column
        // 0 is row 18, the plot's bottom row 110 is reached at column 184 and the canvas' row 120
        // at column 204. The arrow's wings run back from the head 8 columns and 4 rows to each
        // side.
        int mode;
        QStringList expected;
    };
    // Kind 19 from (24, 90) to (104, 30) rises 60 rows over 80 columns. Its thirds pass (104, 70)
    // and (104, 50) and run to row 0, e.g. slope -20/80 meets row 0 at column 384. Each label
    // comes before its dotted ray, and the full ray is solid and last. Kind 11 draws both anchor
    // levels across the canvas, then each percentage of the 40-unit move down from 80 with its
    // label 13 rows higher: 33.3 % is 66.68, truncated to row 43.
    const std::vector<Case> cases = {
        {"line between the plot's top and bottom", 2, Rising, 1, {Seg(0, 18, 184, 110)}},
        {"stored line spans the window image", 2, Rising, 0, {Seg(0, 18, 204, 120)}},
        {"arrow with its wings",
         3,
         {{2, 50}, {12, 50}},
         1,
         {Seg(24, 60, 124, 60), Seg(124, 60, 116, 64), Seg(124, 60, 116, 56)}},
        {"zero-length arrow has no head", 3, {{2, 50}, {2, 50}}, 1, {Seg(24, 60, 24, 60)}},
        {"ray to the plot's edge", 4, Rising, 1, {Seg(24, 30, 184, 110)}},
        {"vertical ray up to the plot's top", 4, {{5, 80}, {5, 90}}, 1, {Seg(54, 30, 54, 10)}},
        {"stored vertical ray up to the image's top",
         4,
         {{5, 80}, {5, 90}},
         0,
         {Seg(54, 30, 54, 0)}},
        {"horizontal ray left", 4, {{5, 50}, {1, 50}}, 1, {Seg(54, 60, 0, 60)}},
        {"rectangle outline",
         21,
         Rising,
         1,
         {QStringLiteral("Rectangle(24,30,124,80) ") + Yellow + QStringLiteral(" brush=clear")}},
        {"speed-resistance rays end on the canvas rectangle",
         19,
         {{2, 20}, {10, 80}},
         1,
         {Text(104, 70, QStringLiteral("3:1")), Seg(24, 90, 384, 0, YellowDot),
          Text(104, 50, QStringLiteral("3:2")), Seg(24, 90, 204, 0, YellowDot),
          Seg(24, 90, 144, 0)}},
        {"percentage lines with labels on their lines",
         11,
         {{2, 80}, {12, 40}},
         1,
         {Seg(0, 30, 400, 30), Seg(0, 70, 400, 70), Text(322, 17, QStringLiteral("  Base 80.000")),
          Text(322, 57, QStringLiteral("100.0% 40.000")), Seg(0, 40, 400, 40, YellowDot),
          Text(322, 27, QStringLiteral(" 25.0% 70.000")), Seg(0, 43, 400, 43, YellowDot),
          Text(322, 30, QStringLiteral(" 33.3% 66.680")), Seg(0, 50, 400, 50, YellowDot),
          Text(322, 37, QStringLiteral(" 50.0% 60.000"))}},
        {"kinds without geometry draw nothing", 13, Rising, 1, {}},
    };
    // Each case builds its own pane, so cases never share layout state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pane = DrawnPane();
        EXPECT_EQ(DrawLog(MakeLine(c.kind, c.anchors), pane.get(), c.mode), Lines(c.expected));
    }
}

TEST(XXLineDraw, GannAngleFan) {
    // (24, 90) -> (104, 30): the solid axes and 1:1 ray, then eight dotted rays with labels.
    const auto pane = DrawnPane();
    // Anchor 1 is (24, 90) and anchor 2 is (104, 30). The solid vertical goes up to the plot's top
    // row 10, the horizontal runs to the canvas' right edge, and the 1:1 ray through anchor 2
    // meets row 0 at column 144.
    const QString log = DrawLog(MakeLine(20, {{2, 20}, {10, 80}}), pane.get(), 1);
    // The 2:1 ray by price halves the 60-row rise, so its label sits on anchor 2's column at row
    // 60. With slope -30/80 the ray meets row 0 at column 264.
    const QStringList expected = {
        Seg(24, 90, 24, 10),
        Seg(24, 90, 400, 90),
        Seg(24, 90, 144, 0),
        Text(104, 60, QStringLiteral("2:1")),
        Seg(24, 90, 264, 0, YellowDot),
    };
    EXPECT_TRUE(log.startsWith(Lines(expected))) << log.toStdString();
    // Three solid strokes plus eight dotted rays make the 11 strokes.
    EXPECT_EQ(log.count(QStringLiteral("LineTo")), 11);
    EXPECT_EQ(log.count(QStringLiteral("psDot")), 8);
    // 8:1 by price puts its label at row 90 - 60/8 = 82.5, logged as 83. The by-time labels sit on
    // anchor 2's row, 80/2 = 40 and 80/8 = 10 columns right of anchor 1.
    for (const auto& label :
         {Text(104, 83, QStringLiteral("8:1")), Text(64, 30, QStringLiteral("2:1")),
          Text(34, 30, QStringLiteral("8:1"))})
        EXPECT_TRUE(log.contains(label)) << label.toStdString();
    // Drawn right to left: nothing.
    EXPECT_EQ(DrawLog(MakeLine(20, {{10, 20}, {2, 80}}), pane.get(), 1), QString());
}

TEST(XXLineDraw, ArcCases) {
    struct Case {
        const char* name;
        std::vector<Anchor> anchors;
        const char* expected;
    };
    // An arc is logged as its bounding box, then a start point and an end point. In the first case
    // the box is centred on (124, 30), on anchor 2's column and anchor 1's row, with half-width
    // 100 and half-height 50, so it spans (24, 80) to (224, -20). The arc runs from anchor 1 to
    // (224, 30).
    const std::vector<Case> cases = {
        {"down and right", Rising, "Arc(24,80,224,-20,24,30,224,30)"},
        {"down and left", {{12, 80}, {2, 30}}, "Arc(24,30,224,130,124,30,124,130)"},
        {"up and left", {{12, 30}, {2, 80}}, "Arc(-76,30,124,130,124,80,-76,80)"},
        {"up and right", {{2, 30}, {12, 80}}, "Arc(124,80,-76,-20,24,80,24,-20)"},
    };
    const auto pane = DrawnPane();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An arc is a single entry followed by the pen, without a MoveTo.
        EXPECT_EQ(DrawLog(MakeLine(7, c.anchors), pane.get(), 1),
                  QString::fromLatin1(c.expected) + u' ' + Yellow);
    }
}

TEST(XXLineDraw, StoredLineOfALowerWindowLandsInItsImage) {
    // The second window starts at chart row 200; its plot is 10 rows lower.
    const auto top = DrawnPane();
    // The lower pane's plot is 10 rows below its top at chart row 200. Passing canvasTop 200 moves
    // it onto the same image rows as the top pane, so both logs must match entry for entry.
    const auto lower = DrawnPane({TRect{0, 210, 400, 310}, 0, 10, 100, 0});
    // These kinds cover a bounded segment, an extended line, horizontal levels, vertical columns
    // and rays; IsSelected adds the marks, so the marks must shift as well.
    for (const int kind : {1, 2, 8, 17, 19}) {
        SCOPED_TRACE(kind);
        XXLine line = MakeLine(kind, {{2, 20}, {10, 80}});
        line.IsSelected = true;
        const QString expected = DrawLog(line, top.get(), XXLine::StoredMode);
        // An empty log would make the comparison below pass without drawing anything.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(DrawLog(line, lower.get(), XXLine::StoredMode, 200), expected);
    }
}

TEST(XXLineDraw, FarEndsOfALowerWindowStayOnTheirSide) {
    // Window top at chart row 200, plot (200, 210, 600, 310), one pixel per bar and per unit.
    const auto lower = DrawnPane({TRect{200, 210, 600, 310}, 1000, 1, 100, 0});
    // (12, 260) -> (11, 16000310): the steep ray reaches the plot's left edge billions of rows
    // above the window, which saturates at the lowest row.
    const XXLine ray = MakeLine(4, {{811, 50}, {810, -16'000'000}});
    // Used to wrap to a row far below the window (signed overflow), turning the ray round.
    EXPECT_EQ(DrawLog(ray, lower.get(), XXLine::StoredMode, 200),
              Seg(12, 60, 200, std::numeric_limits<int>::min()));
}

TEST(XXLineDraw, GoldenPriceLevelLabelsByMode) {
    const auto pane = DrawnPane();
    // Kind 8 takes anchor 2's value 40 as the base and draws multiples of it: 150 % is 60, on row
    // 50, and its label sits 13 rows higher, at row 37.
    const XXLine line = MakeLine(8, {{2, 80}, {12, 40}});
    const QString placing = DrawLog(line, pane.get(), XXLine::PlacingMode);
    const QString stored = DrawLog(line, pane.get(), XXLine::StoredMode);
    // The base label is right-aligned in both modes; level labels start at the plot's left
    // only while the line is placed.
    for (const QString* log : {&placing, &stored})
        EXPECT_TRUE(log->contains(Text(322, 57, QStringLiteral("  Base 40.000"))));
    EXPECT_TRUE(placing.contains(Text(2, 37, QStringLiteral("150.0% 60.000"))));
    EXPECT_TRUE(stored.contains(Text(322, 37, QStringLiteral("150.0% 60.000"))));
    // The level at 0 lies on the plot's bottom row: hidden from the plot, visible in the image.
    const QString zeroLevel = QStringLiteral("LineTo(0,110-400,110)");
    EXPECT_FALSE(placing.contains(zeroLevel));
    EXPECT_TRUE(stored.contains(zeroLevel));
    EXPECT_EQ(placing.count(QStringLiteral("LineTo")), 12); // base + 11 visible levels
}

TEST(XXLineDraw, LevelLabelsRoundHalfAwayFromZero) {
    // 0.5 per row: the band line 37.5 % between 40 and 39.5 lies at exactly 39.8125.
    const auto pane = DrawnPane({.ScaleMax = 50});
    // The scale 50..0 over 100 rows gives 0.5 per row, and 37.5 % of 0.5 is 0.1875, which is exact
    // in binary.
    const QString log = DrawLog(MakeLine(12, {{2, 40}, {12, 39.75F}}), pane.get(),
                                XXLine::PlacingMode);
    // Used to read 39.812 (printf rounds an exact binary half to even).
    EXPECT_TRUE(log.contains(QStringLiteral(" 37.5% 39.813"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("100.0% 39.500")));
    EXPECT_TRUE(log.contains(QStringLiteral("  Base 40.000")));
}

TEST(XXLineDraw, FibonacciLines) {
    struct Column {
        int x;
        const char* label;
    };
    // Label n sits n - 1 bars right of the anchor column 24, at 10 pixels per bar: 13 is at 24 +
    // 120 = 144. The next number, 55, would need column 564, past the canvas, so 34 is last. The 1
    // appears twice, both times on the anchor's column.
    const std::vector<Column> columns = {{24, "1"}, {24, "1"},   {34, "2"},   {44, "3"},  {64, "5"},
                                         {94, "8"}, {144, "13"}, {224, "21"}, {354, "34"}};
    QStringList expected;
    for (const auto& c : columns) {
        // Each column is a line from the plot's top row 10 to its bottom row 110, followed by its
        // label two columns right, on the top row.
        expected << Seg(c.x, 10, c.x, 110) << Text(c.x + 2, 10, QString::fromLatin1(c.label));
    }
    const auto pane = DrawnPane();
    EXPECT_EQ(DrawLog(MakeLine(17, {{2, 80}}), pane.get(), 1), Lines(expected));

    // Bars narrower than a pixel: the line at the anchor only (the positions never advance).
    const auto narrow = DrawnPane({TRect{0, 10, 400, 110}, 0, 0.75F, 100, 0});
    EXPECT_EQ(DrawLog(MakeLine(17, {{8, 80}}), narrow.get(), 1),
              Lines({Seg(6, 10, 6, 110), Text(8, 10, QStringLiteral("1"))}));
}

TEST(XXLineDraw, PartsWaitingForTheThirdAnchor) {
    // placed is the PointsPlaced value set on the line; segments is how many LineTo entries the
    // draw must log.
    struct Case {
        int kind;
        int placed;
        int segments;
    };
    // Channel (24, 30) -> (124, 80), third anchor (24, 50).
    const std::vector<Case> cases = {
        {6, 1, 1}, {6, 2, 2}, {5, 1, 1}, {5, 2, 3}, {9, 1, 1}, {9, 3, 9},
    };
    const auto pane = DrawnPane();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " placed " << c.placed);
        XXLine line = MakeLine(c.kind, {{2, 80}, {12, 30}, {2, 60}});
        // All three anchors hold positions, yet PointsPlaced limits the parts drawn: kind 5 logs
        // three strokes with two anchors placed, and kind 9 logs nine only with all three.
        line.PointsPlaced = c.placed;
        EXPECT_EQ(DrawLog(line, pane.get(), 1).count(QStringLiteral("LineTo")), c.segments);
    }
}

TEST(XXLineDraw, TextNoteKeepsTheCanvasFontSize) {
    const auto pane = DrawnPane();
    XXLine note = MakeLine(24, {{2, 80}});
    note.NoteText = QStringLiteral("注释");
    note.FontSize = 12;
    note.PenColor = Colors::Red;
    RecordingCanvas canvas(400, 120);
    // The canvas starts at size 9. The note draws with its own FontSize 12 and its PenColor as the
    // font colour, and the last check shows that the canvas font is set back afterwards.
    canvas.Font().Size = 9;
    note.DrawShape(pane.get(), canvas, XXLine::StoredMode);
    EXPECT_EQ(canvas.Log(),
              QStringList{QStringLiteral(
                  "TextOut(24,30,\"注释\") font=WenQuanYi Micro Hei,12,$0000FF brush=clear")});
    EXPECT_EQ(canvas.Font().Size, 9);
}

TEST(XXLineDraw, NothingWithoutAUsableLayout) {
    XXLine line = MakeLine(2, Rising);
    line.IsSelected = true;
    // A TGS that was never drawn has no layout, and a scale whose max equals its min has no units
    // per row. Neither pane draws anything, not even the selection marks, and a null pane draws
    // nothing either.
    const auto undrawn = std::make_unique<TGS>();
    const auto collapsed = DrawnPane({TRect{0, 10, 400, 110}, 0, 10, 50, 50});
    EXPECT_EQ(DrawLog(line, nullptr, 1), QString());
    EXPECT_EQ(DrawLog(line, undrawn.get(), 0), QString());
    EXPECT_EQ(DrawLog(line, collapsed.get(), 0), QString());
}

TEST(XXLineDraw, UnconvertibleAnchorKeepsOnlyTheOtherMarks) {
    const auto pane = DrawnPane();
    // Anchor 2's infinite value has no row, so the log holds only anchor 1's mark: no second mark
    // and no segment.
    XXLine line = MakeLine(2, {{2, 80}, {12, std::numeric_limits<float>::infinity()}});
    line.IsSelected = true;
    // Used to throw a conversion error from the truncation.
    EXPECT_EQ(DrawLog(line, pane.get(), 1),
              QStringLiteral("Rectangle(21,27,27,33) pen=$FFFFFF,1,psSolid brush=$FFFFFF"));
}

TEST(XXLineDraw, SelectedKindWithoutGeometryShowsItsMarks) {
    const auto pane = DrawnPane();
    // Kind 22 has no shape of its own, but selection still draws its single mark.
    XXLine line = MakeLine(22, {{2, 80}});
    line.IsSelected = true;
    EXPECT_EQ(DrawLog(line, pane.get(), 0),
              QStringLiteral("Rectangle(21,27,27,33) pen=$FFFFFF,1,psSolid brush=$FFFFFF"));
}

// --- exact pixels --------------------------------------------------------------------------

struct Pixel {
    int x, y;
    TColor color;
};

// A 40 x 30 image whose plot is the whole image, bar width 4 and one row per unit: an anchor on
// bar b at value v lies at (4·b + 1, 30 - v).
void ExpectPixels(const XXLine& line, const std::vector<Pixel>& pixels) {
    EnsureGuiApplication();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    const auto pane = DrawnPane({TRect{0, 0, 40, 30}, 0, 4, 30, 0});
    {
        // The canvas exists only inside this block, so it is destroyed before any pixel is read.
        RasterCanvas canvas(image);
        line.DrawShape(pane.get(), canvas, XXLine::StoredMode);
    }
    for (const auto& p : pixels) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        // FromQColor turns the pixel into a TColor so it compares with the Colors constants.
        EXPECT_EQ(FromQColor(image.pixelColor(p.x, p.y)), p.color);
    }
}

TEST(XXLinePixels, SegmentWithAndWithoutMarks) {
    constexpr TColor Y = Colors::Yellow;
    constexpr TColor W = Colors::White;
    constexpr TColor K = Colors::Black;
    // (5, 10) -> (21, 10)
    XXLine line = MakeLine(1, {{1, 20}, {5, 20}});
    // Unselected, columns 5 through 20 are stroked, the end column 21 and the column before the
    // start stay black, and nothing reaches the next row.
    ExpectPixels(line, {{5, 10, Y}, {20, 10, Y}, {21, 10, K}, {4, 10, K}, {12, 11, K}});
    line.IsSelected = true;
    // Marks come first, 6 x 6 from (x - 3, y - 3): anchor (5, 10) covers columns 2..7 and rows
    // 7..12, and anchor (21, 10) covers columns 18..23.
    ExpectPixels(line, {
                           {2, 7, W},   // mark's top-left corner
                           {7, 12, W},  // mark's last pixel
                           {8, 10, Y},  // the stroke drawn over the mark's edge
                           {8, 7, K},   // right of the mark
                           {2, 13, K},  // below the mark
                           {5, 10, Y},  // the stroke over the mark
                           {4, 10, W},  // mark left of the stroke
                           {21, 10, W}, // end point not stroked, inside anchor 2's mark
                           {23, 10, W},
                           {24, 10, K},
                       });
}

TEST(XXLinePixels, RectangleOutlineWithTopBelowBottom) {
    constexpr TColor Y = Colors::Yellow;
    constexpr TColor K = Colors::Black;
    // Rectangle(5, 10, 13, 5): rows 6..10, columns 5..12.
    const XXLine line = MakeLine(21, {{1, 20}, {3, 25}});
    // The sample points check the four corners, the hollow middle and one pixel beyond each side.
    ExpectPixels(line, {{5, 6, Y},
                        {12, 6, Y},
                        {5, 10, Y},
                        {12, 10, Y},
                        {8, 8, K},
                        {13, 8, K},
                        {8, 5, K},
                        {8, 11, K}});
}

} // namespace
