/*
 * Checks the drawing and geometry helpers: colour channels, pixel blending, smoothed points and
 * lines, labels, pens set from attribute text, gradient fills, bars, point-to-segment distance,
 * ray clipping and the axis divisor. Raster tests draw through a RasterCanvas into a QImage and
 * read the pixels back, mostly as the red channel only. Grey, black and white colours make that
 * channel enough. RecordingCanvas tests instead compare the logged text of the canvas calls. Most
 * tests are tables of cases, each traced with SCOPED_TRACE so a failure names its case.
 */
#include "formula/primitives.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "guiapp.h"
#include "platform/rastercanvas.h"
#include "platform/recordingcanvas.h"

namespace {

// Equal channels, so one channel read back identifies the shade.
constexpr TColor Gray(int v) {
    return RgbColor(v, v, v);
}

// A one-colour RGB32 image to draw on; ToQColor turns the TColor into Qt's colour.
QImage filled(int w, int h, TColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(color));
    return image;
}

// One channel (red) of every pixel, row by row.
std::vector<std::vector<int>> reds(const QImage& image) {
    // Rows of ints, so an expected image can be written as a nested table and compared with one
    // EXPECT_EQ.
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::vector<int> row;
        for (int x = 0; x < image.width(); ++x)
            row.push_back(qRed(image.pixel(x, y)));
        rows.push_back(row);
    }
    return rows;
}

TColor at(const QImage& image, int x, int y) {
    // Reads a pixel back as a TColor, so it compares directly with the colours passed to the
    // drawing calls.
    return FromQColor(image.pixelColor(x, y));
}

TEST(SplitColor, RedIsTheLowByte) {
    // Red is the low byte, then green, then blue: 0x00123456 splits into 0x56, 0x34, 0x12.
    EXPECT_EQ(SplitColor(0x00123456), (ColorChannels{0x56, 0x34, 0x12}));
    EXPECT_EQ(SplitColor(Colors::Red), (ColorChannels{255, 0, 0}));
    // The top byte is ignored: 0xFF0000FF splits like plain red.
    EXPECT_EQ(SplitColor(0xFF0000FF), (ColorChannels{255, 0, 0}));
}

TEST(BlendPixel, WeightsEachChannelAndRoundsHalfUp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TColor pixel;
        double back, weight;
        TColor color, expected;
    };
    // In "mixed channels" red is 255 * 0.25 = 63.75, rounded to 64, and blue is 255 * 0.75 =
    // 191.25, rounded to 191. "capped" gives 255 * 1.25 = 318.75, held at 255.
    const std::vector<Case> cases = {
        {"colour weight 1 paints the colour", 0x123456, 0, 1, 0xABCDEF, 0xABCDEF},
        {"halves round up", Colors::Black, 0.5, 0.5, Colors::White, Gray(128)},
        {"mixed channels", Colors::Red, 0.25, 0.75, Colors::Blue, RgbColor(64, 0, 191)},
        {"capped at 255", Colors::Black, 0.75, 1.25, Colors::White, Colors::White},
        {"non-finite weight paints nothing", Gray(40), nan, 1, Colors::White, Gray(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(1, 1, c.pixel);
        RasterCanvas canvas(image);
        BlendPixel(canvas, 0, 0, c.back, c.weight, c.color);
        EXPECT_EQ(at(image, 0, 0), c.expected);
        // x = 1 lies outside the 1x1 image; the call must neither write nor fail.
        BlendPixel(canvas, 1, 0, 0, 1, c.color); // outside: ignored
    }
}

TEST(PlotSmoothPoint, BlendsUpToFourPixelsByAxisDistance) {
    struct Case {
        const char* name;
        TColor back, color;
        double x, y;
        std::vector<std::vector<int>> expected; // red channel of the 6x3 image rows 4..6
    };
    // The last two cases leave every pixel at the background: an infinite coordinate, or ones past
    // the int range, draw nothing.
    const std::vector<Case> cases = {
        // (3,5): colour 0.75 + 0.5 = 1.25 -> 319.25 capped; (4,5): colour 0.75 -> 191.
        {"white over black saturates",
         Colors::Black,
         Colors::White,
         3.25,
         5.5,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 255, 191, 0}, {0, 0, 0, 255, 191, 0}}},
        // 40 * 0.75 + 100 * 1.25 + 0.5 = 155.5; 40 * 1.25 + 100 * 0.75 + 0.5 = 125.5.
        {"grey",
         Gray(40),
         Gray(100),
         3.25,
         5.5,
         {{40, 40, 40, 40, 40, 40}, {40, 40, 40, 155, 125, 40}, {40, 40, 40, 155, 125, 40}}},
        {"whole pixel",
         Gray(40),
         Gray(100),
         2,
         5,
         {{40, 40, 40, 40, 40, 40}, {40, 40, 100, 40, 40, 40}, {40, 40, 40, 40, 40, 40}}},
        // Only y is fractional: (2,4) back 0.25 colour 0.75, (2,5) back 0.75 colour 0.25.
        {"fraction on one axis",
         Gray(40),
         Gray(100),
         2,
         4.25,
         {{40, 40, 85, 40, 40, 40}, {40, 40, 55, 40, 40, 40}, {40, 40, 40, 40, 40, 40}}},
        {"not finite",
         Gray(40),
         Gray(100),
         std::numeric_limits<double>::infinity(),
         5,
         {{40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}}},
        {"beyond the 32-bit range",
         Gray(40),
         Gray(100),
         1e12,
         -1e12,
         {{40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight rows so the pixels around y = 4..6 lie inside the image; the slice at begin() + 4
        // .. begin() + 7 picks exactly rows 4, 5 and 6.
        QImage image = filled(6, 8, c.back);
        RasterCanvas canvas(image);
        PlotSmoothPoint(canvas, c.color, c.x, c.y);
        const auto rows = reds(image);
        EXPECT_EQ(std::vector(rows.begin() + 4, rows.begin() + 7), c.expected);
    }
}

TEST(DrawSmoothLine, OneSmoothPointPerColumnOrRowBothEndsIncluded) {
    {
        // k = 0.5: whole pixels at even columns, half-and-half at odd ones (50 = 100 * 0.5).
        QImage image = filled(6, 3, Colors::Black);
        RasterCanvas canvas(image);
        // Slope 2/4: one point per column from 0 to 4, both ends painted whole, and column 5
        // untouched.
        DrawSmoothLine(canvas, 0, 0, 4, 2, Gray(100));
        const std::vector<std::vector<int>> expected = {
            {100, 50, 0, 0, 0, 0}, {0, 50, 100, 50, 0, 0}, {0, 0, 0, 50, 100, 0}};
        EXPECT_EQ(reds(image), expected);
    }
    {
        QImage image = filled(3, 6, Colors::Black);
        RasterCanvas canvas(image);
        // Drawn from (2,4) back to (0,0), the result matches the line drawn the other way: one
        // point per row from 0 to 4, with row 5 left black.
        DrawSmoothLine(canvas, 2, 4, 0, 0, Gray(100)); // steep, drawn from the far end
        const std::vector<std::vector<int>> expected = {{100, 0, 0}, {50, 50, 0}, {0, 100, 0},
                                                        {0, 50, 50}, {0, 0, 100}, {0, 0, 0}};
        EXPECT_EQ(reds(image), expected);
    }
    struct Count {
        int x1, y1, x2, y2;
        int columns, rows;
    };
    // A run of 10 by 3 touches 11 columns and 4 rows, and its transpose 4 columns and 11 rows: one
    // point for each step along the longer axis, ends included.
    for (const Count& c : {Count{0, 0, 10, 3, 11, 4}, Count{0, 0, 3, 10, 4, 11}}) {
        QImage image = filled(12, 12, Colors::Black);
        RasterCanvas canvas(image);
        DrawSmoothLine(canvas, c.x1, c.y1, c.x2, c.y2, Colors::White);
        int columns = 0, rows = 0;
        for (int i = 0; i < 12; ++i) {
            bool col = false, row = false;
            for (int j = 0; j < 12; ++j) {
                col |= at(image, i, j) != Colors::Black;
                row |= at(image, j, i) != Colors::Black;
            }
            columns += col;
            rows += row;
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        // Both end pixels are painted whole in white.
        EXPECT_EQ(at(image, c.x1, c.y1), Colors::White);
        EXPECT_EQ(at(image, c.x2, c.y2), Colors::White);
    }
}

TEST(DrawSmoothLine, VerticalIsAPenLineAndFarEndsStayOnTheCanvas) {
    RecordingCanvas recording(20, 20);
    recording.Pen().Width = 2;
    // A vertical line is drawn with the pen as MoveTo and LineTo, keeping the width of 2, rather
    // than as blended pixels.
    DrawSmoothLine(recording, 5, 0, 5, 9, Colors::Red);
    EXPECT_EQ(recording.Log(),
              (QStringList{QStringLiteral("MoveTo(5,0)"),
                           QStringLiteral("LineTo(5,0-5,9) pen=$0000FF,2,psSolid")}));

    QImage image = filled(8, 2, Colors::Black);
    RasterCanvas canvas(image);
    // Ends near the int limits, far outside the 8-pixel row: every pixel of the row must still
    // come out white.
    DrawSmoothLine(canvas, -2000000000, 0, 2000000000, 0, Colors::White);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(image, x, 0), Colors::White);
}

TEST(DrawLabel, TextAtTheTopLeftCorner) {
    RecordingCanvas canvas;
    // With the brush cleared the log records brush=clear, and the text is placed with its top-left
    // corner at (3,4).
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    DrawLabel(canvas, 3, 4, QStringLiteral("高 12.50"));
    EXPECT_EQ(canvas.Log(),
              QStringList{QStringLiteral(
                  "TextOut(3,4,\"高 12.50\") font=WenQuanYi Micro Hei,9,$000000 brush=clear")});
}

TEST(ApplyLineStyle, PenFromAttributeItems) {
    constexpr TColor Default = 0xC0FFEE;
    constexpr TColor FontBefore = 0x010203;
    struct Case {
        const char* attributes;
        TPenStyle style;
        TColor color;
        int width;
        TColor font;
    };
    // From the table: items are matched in lower case only, an empty item stops the items after
    // it, a leading comma drops everything, linethick takes 1 to 9 and otherwise leaves width 1,
    // the last colour wins, the font colour follows the pen only when a colour item applies, and
    // colorff0000 yields Colors::Blue.
    const std::vector<Case> cases = {
        {"", TPenStyle::psSolid, Default, 1, FontBefore},
        {"linedash", TPenStyle::psDash, Default, 1, FontBefore},
        {"linedot", TPenStyle::psDot, Default, 1, FontBefore},
        {"linedashdot", TPenStyle::psDashDot, Default, 1, FontBefore},
        {"pointdot", TPenStyle::psDot, Default, 1, FontBefore},
        {"linedashdotdot", TPenStyle::psDashDotDot, Default, 1, FontBefore},
        {"LINEDASH", TPenStyle::psSolid, Default, 1, FontBefore},
        {"linedash,,colorred", TPenStyle::psDash, Default, 1, FontBefore},
        {",linedash", TPenStyle::psSolid, Default, 1, FontBefore},
        {"colorred,linethick3", TPenStyle::psSolid, Colors::Red, 3, Colors::Red},
        {"linedot colorff0000", TPenStyle::psDot, Colors::Blue, 1, Colors::Blue},
        {"stick , linethick9", TPenStyle::psSolid, Default, 9, FontBefore},
        {"linethick10", TPenStyle::psSolid, Default, 1, FontBefore},
        {"linethick0", TPenStyle::psSolid, Default, 1, FontBefore},
        {"linethick", TPenStyle::psSolid, Default, 1, FontBefore},
        {"colorgreen,linedash,colorred", TPenStyle::psDash, Colors::Red, 1, Colors::Red},
    };
    // Each canvas starts from non-default pen width, style, brush and font colour, so every field
    // checked must have been set by ApplyLineStyle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        RecordingCanvas canvas;
        canvas.Pen().Width = 5;
        canvas.Pen().Style = TPenStyle::psDot;
        canvas.Brush().SetColor(Colors::White);
        canvas.Font().Color = FontBefore;
        EXPECT_TRUE(ApplyLineStyle(canvas, QString::fromUtf8(c.attributes), Default));
        EXPECT_EQ(canvas.Pen().Style, c.style);
        EXPECT_EQ(canvas.Pen().Color, c.color);
        EXPECT_EQ(canvas.Pen().Width, c.width);
        EXPECT_EQ(canvas.Font().Color, c.font);
        EXPECT_TRUE(canvas.Brush().IsClear());
    }
}

// One gradient case: image size, start and end colours, direction, and the red channel expected in
// every row.
struct GradientCase {
    const char* name;
    int w, h;
    TColor from, to;
    BackStyle style;
    std::vector<std::vector<int>> expected; // red channel
};

TEST(GradientFill, EveryDirection) {
    const TColor G200 = Gray(200);
    // wRight mirrors wLeft and wBottom mirrors wTop; the other three diagonal tables are the
    // left-top table with rows, columns or both reversed.
    const std::vector<GradientCase> cases = {
        // Step 63.75: 127.5 rounds to even, 128.
        {"left", 4, 1, Colors::White, Colors::Black, BackStyle::wLeft, {{255, 191, 128, 64}}},
        {"right", 4, 1, Colors::White, Colors::Black, BackStyle::wRight, {{0, 64, 128, 191}}},
        {"top",
         2,
         4,
         Colors::White,
         Colors::Black,
         BackStyle::wTop,
         {{255, 255}, {191, 191}, {128, 128}, {64, 64}}},
        {"bottom",
         1,
         4,
         Colors::White,
         Colors::Black,
         BackStyle::wBottom,
         {{0}, {64}, {128}, {191}}},
        {"none", 2, 1, G200, Colors::White, BackStyle::wNone, {{200, 200}}},
        // 4 x 3: diagonal 5, step 40, k = (x + 4y/3) * 0.625.
        {"left top",
         4,
         3,
         G200,
         Colors::Black,
         BackStyle::wLeftTop,
         {{200, 175, 150, 125}, {167, 142, 117, 92}, {133, 108, 83, 58}}},
        {"left bottom",
         4,
         3,
         G200,
         Colors::Black,
         BackStyle::wLeftBottom,
         {{133, 108, 83, 58}, {167, 142, 117, 92}, {200, 175, 150, 125}}},
        {"right top",
         4,
         3,
         G200,
         Colors::Black,
         BackStyle::wRightTop,
         {{125, 150, 175, 200}, {92, 117, 142, 167}, {58, 83, 108, 133}}},
        {"right bottom",
         4,
         3,
         G200,
         Colors::Black,
         BackStyle::wRightBottom,
         {{58, 83, 108, 133}, {92, 117, 142, 167}, {125, 150, 175, 200}}},
        // Border in the end colour, one step of 85 nearer the start colour per ring.
        {"centre",
         6,
         6,
         Colors::White,
         Colors::Black,
         BackStyle::wCenter,
         {{0, 0, 0, 0, 0, 0},
          {0, 85, 85, 85, 85, 0},
          {0, 85, 170, 170, 85, 0},
          {0, 85, 170, 170, 85, 0},
          {0, 85, 85, 85, 85, 0},
          {0, 0, 0, 0, 0, 0}}},
        // Odd sizes round the middle past the centre by half a step: 255 + 85 is capped
        // (as a byte it wrapped to 84).
        {"centre odd",
         3,
         3,
         Colors::White,
         Colors::Black,
         BackStyle::wCenter,
         {{0, 0, 255}, {0, 170, 0}, {0, 0, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pre-filled blue (red 0), so the red channel read back shows only what the gradient
        // wrote.
        QImage image = filled(c.w, c.h, Colors::Blue);
        RasterCanvas canvas(image);
        GradientFill(&canvas, c.from, c.to, c.style);
        EXPECT_EQ(reds(image), c.expected);
    }
}

TEST(GradientFill, DiagonalOfALargeImageFromItsWholeSumOfSquares) {
    // Used to sum the squares in single precision: above 2^24 (a diagonal past 4096 pixels) an
    // odd sum was rounded before the root, the diagonal came out one unit low and pixels near a
    // rounding edge got the neighbouring value.
    struct Case {
        int w;
        TColor from;
        int x;
        int red;
    };
    // Widths just past 6144, where the whole sum of squares is above 2^24; only pixel x of row 0
    // is checked.
    const std::vector<Case> cases = {
        {6145, Colors::White, 1229, 230}, {6145, Colors::White, 3687, 179},
        {6149, Gray(253), 559, 241},      {6149, Gray(253), 5031, 149},
        {6155, Colors::White, 1231, 230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        SCOPED_TRACE(c.x);
        QImage image = filled(c.w, 2, Colors::Blue);
        RasterCanvas canvas(image);
        GradientFill(&canvas, c.from, Colors::Black, BackStyle::wLeftTop);
        EXPECT_EQ(qRed(image.pixel(c.x, 0)), c.red);
    }
}

TEST(GradientFill, HorizontalDirectionsFillWholeColumnsOnALargeImage) {
    // The large image is checked in two ways: each row must equal row 0, and row 0's red must
    // never rise for wLeft or fall for wRight.
    EnsureGuiApplication();
    for (BackStyle style : {BackStyle::wLeft, BackStyle::wRight}) {
        QImage image = filled(1920, 1080, Colors::Blue);
        RasterCanvas canvas(image);
        GradientFill(&canvas, Colors::White, Gray(16), style);
        const bool left = style == BackStyle::wLeft;
        // Start colour at the start edge, the end colour reached at the far edge.
        EXPECT_EQ(at(image, left ? 0 : 1919, 0), Colors::White);
        EXPECT_EQ(at(image, left ? 1919 : 0, 0), Gray(16));
        int mismatches = 0;
        // Counts rows that differ from row 0 anywhere, comparing whole scan lines.
        for (int y = 1; y < 1080; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* first = reinterpret_cast<const QRgb*>(image.constScanLine(0));
            mismatches += !std::equal(row, row + 1920, first);
        }
        EXPECT_EQ(mismatches, 0);
        for (int x = 1; x < 1920; ++x) {
            const int a = qRed(image.pixel(x - 1, 0));
            const int b = qRed(image.pixel(x, 0));
            ASSERT_TRUE(left ? a >= b : a <= b) << x;
        }
    }
}

TEST(GradientFill, ChannelsSeparatelyAndNothingWithoutABitmap) {
    QImage image = filled(4, 1, Colors::Black);
    RasterCanvas canvas(image);
    GradientFill(&canvas, Colors::Red, Colors::Blue, BackStyle::wLeft);
    // The channels are interpolated separately: red falls 255, 191, 128, 64 while blue rises 0,
    // 64, 128, 191.
    EXPECT_EQ(at(image, 0, 0), RgbColor(255, 0, 0));
    EXPECT_EQ(at(image, 1, 0), RgbColor(191, 0, 64));
    EXPECT_EQ(at(image, 2, 0), RgbColor(128, 0, 128));
    EXPECT_EQ(at(image, 3, 0), RgbColor(64, 0, 191));
    // A null canvas must return without effect.
    GradientFill(nullptr, Colors::Red, Colors::Blue, BackStyle::wLeft);

    // An empty surface divides by zero in every direction: it is left alone.
    for (int s = 0; s <= static_cast<int>(BackStyle::wCenter); ++s) {
        // A zero-width surface for each BackStyle from 0 to wCenter must log no canvas call at
        // all.
        RecordingCanvas empty(0, 5);
        GradientFill(&empty, Colors::Red, Colors::Blue, static_cast<BackStyle>(s));
        EXPECT_TRUE(empty.Log().isEmpty());
    }
}

TEST(FillBar, FlatAnd3d) {
    EnsureGuiApplication();
    struct Case {
        const char* name;
        TRect rect;
        bool bar3d;
        std::vector<std::vector<int>> expected; // red channel, 6 x 8
    };
    // The rectangles exclude their right and bottom edges: {1,1,3,3} fills columns and rows 1 and
    // 2. A zero-height rectangle fills the two rows above its bottom. A 3d bar shades columns left
    // to right from the colour toward black and draws a base line in that colour on the bottom
    // row. The narrow 3d case passes white yet expects 100, the brush colour.
    const std::vector<Case> cases = {
        {"zero height grows two rows up",
         {1, 5, 4, 5},
         false,
         {{0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 100, 100, 100, 0, 0},
          {0, 100, 100, 100, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
        {"flat",
         {1, 1, 3, 3},
         false,
         {{0, 0, 0, 0, 0, 0},
          {0, 100, 100, 0, 0, 0},
          {0, 100, 100, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
        {"3d: gradient to black and a base line",
         {1, 2, 5, 5},
         true,
         {{0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 255, 191, 128, 64, 0},
          {0, 255, 191, 128, 64, 0},
          {0, 255, 191, 128, 64, 0},
          {0, 255, 255, 255, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
        {"3d narrower than 2 is flat",
         {1, 1, 2, 3},
         true,
         {{0, 0, 0, 0, 0, 0},
          {0, 100, 0, 0, 0, 0},
          {0, 100, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(6, 8, Colors::Black);
        RasterCanvas canvas(image);
        // The brush is grey 100, which the flat cases paint with.
        canvas.Brush().SetColor(Gray(100));
        FillBar(canvas, c.rect, c.bar3d ? Colors::White : Gray(100), c.bar3d);
        EXPECT_EQ(reds(image), c.expected);
    }
}

TEST(PointSegmentDistance, InsideTheBoxOnly) {
    struct Case {
        int x1, y1, x2, y2, px, py;
        float expected;
    };
    // A point outside the segment's bounding box gives 100000, even one beside a horizontal
    // segment; inside it, the perpendicular distance. Reversing the ends gives the same result.
    const std::vector<Case> cases = {
        {0, 0, 10, 0, 5, 2, 100000.0f}, // outside the box of a horizontal segment
        {0, 0, 10, 0, 5, 0, 0.0f},         {0, 0, 10, 10, 5, 5, 0.0f},
        {0, 0, 10, 10, 11, 11, 100000.0f}, {3, 0, 3, 10, 3, 5, 0.0f},
        {3, 0, 3, 10, 4, 5, 100000.0f},    {0, 0, 4, 3, 4, 0, 2.4f}, // |4 * 0.75| / 1.25
        {4, 3, 0, 0, 0, 3, 2.4f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PointSegmentDistance(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.px << "," << c.py;
}

TEST(ClipLineToRect, EndOfTheRayOnTheRectangle) {
    const TRect rect{0, 0, 100, 50};
    struct Case {
        int x1, y1, x2, y2;
        bool ok;
        int x, y;
    };
    // The ray from the first point through the second is extended to the rectangle's edge: (90,10)
    // through (95,20) rises 2 per column and meets x = 100 at y = 30. Purely horizontal or
    // vertical rays return false and leave x and y as they were.
    const std::vector<Case> cases = {
        {10, 10, 20, 20, true, 50, 50},
        {10, 40, 20, 30, true, 50, 0},
        {20, 10, 10, 20, true, 0, 30},
        {90, 10, 95, 20, true, 100, 30},
        {10, 10, 20, 10, false, -7, -7},
        {10, 10, 10, 20, false, -7, -7},
        // The far end is beyond the 32-bit range (it used to fail the truncation).
        {0, 0, 2000000000, 1, true, 100, 0},
    };
    for (const auto& c : cases) {
        // Seeded with -7 so the failing cases can show that nothing was written.
        int x = -7, y = -7;
        EXPECT_EQ(ClipLineToRect(c.x1, c.y1, c.x2, c.y2, rect, x, y), c.ok);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(AxisFormat, DivisorForLongIntegerParts) {
    struct Case {
        int width;
        double value;
        int divisor;
    };
    // The divisor shrinks the integer part to fit the width: 123456789 at width 6 needs 1000,
    // leaving 123456. -123456 needs 10 because of its sign, and 999999999999 needs 1000000.
    const std::vector<Case> cases = {
        {6, 123456789.0, 1000},
        {6, 1234.5, 1},
        {6, 123456.0, 1},
        {6, -123456.0, 10}, // the sign counts
        {6, 999999.5, 10},  // "%.0f" gives 1000000
        {6, 1e13, 1},       // longer than 12 characters
        {6, 999999999999.0, 1000000},
        {6, std::numeric_limits<double>::quiet_NaN(), 1},
        // Used to count the binary value's own rounding (99999): the axis writes its 15-digit
        // decimal 99999.5000000000, which rounds to 100000.
        {5, 99999.49999999999, 10},
        {5, -9999.499999999999, 10},
        {5, 99999.4999999, 1},
    };
    for (const auto& c : cases) {
        // Seeded with -3 so each case must overwrite it.
        int divisor = -3;
        AxisFormat(c.width, divisor, c.value);
        EXPECT_EQ(divisor, c.divisor) << c.value;
    }
}

} // namespace
