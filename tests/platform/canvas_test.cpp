/*
 * Checks RasterCanvas, which paints straight into the QImage it is given, and RecordingCanvas,
 * which logs each call with the tools in force, by drawing on small black images and comparing the
 * results pixel by pixel. The helpers blank, at, painted, sorted and art turn an image into values
 * that compare easily: the list of non-background pixels in row order, or one string of colour
 * letters per row. Line tests pin the exact pixels of a line, the pen position after LineTo and
 * how the dash phase runs. Shape and image cases go through runShapes, which sets a red pen and a
 * blue brush so outline and fill can be told apart.
 */
#include "platform/rastercanvas.h"
#include "platform/recordingcanvas.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiapp.h"

namespace {

// Every blank image starts in this colour, so painted and the checks treat any other colour as
// drawn.
constexpr TColor Bg = Colors::Black;

// RGB32 pixels always read back opaque, and filling with black matches Bg.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Rebuilds the colour from its red, green and blue parts and drops alpha, so a pixel compares
// equal to a Colors constant whatever the image format.
TColor at(const QImage& image, int x, int y) {
    const QRgb v = image.pixel(x, y);
    return RgbColor(qRed(v), qGreen(v), qBlue(v));
}

using Points = std::vector<std::pair<int, int>>;

// Pixels that differ from the background, in row order.
Points painted(const QImage& image) {
    // The outer loop runs over y, so the list comes out row by row; sorted has to produce the same
    // order.
    Points out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) != Bg)
                out.emplace_back(x, y);
    return out;
}

// Orders by (y, x) to match painted, so cases can list pixels in the order the line walks them.
// For example, {3,3},{2,3},{1,4} becomes {2,3},{3,3},{1,4}.
Points sorted(Points p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return p;
}

// The image as rows of letters: . black, W white, R red, B blue, G lime, ? anything else.
std::vector<std::string> art(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // Any colour not listed, such as a blended edge pixel, becomes '?', so an anti-aliased
            // result fails the comparison in a way that shows in the output.
            switch (at(image, x, y)) {
            case Colors::Black:
                row += '.';
                break;
            case Colors::White:
                row += 'W';
                break;
            case Colors::Red:
                row += 'R';
                break;
            case Colors::Blue:
                row += 'B';
                break;
            case Colors::Lime:
                row += 'G';
                break;
            default:
                row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Expected pixels are written in walk order from the start point. The end point is never among
// them.
struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    Points expected;
};

// Each case draws on a fresh 7x7 image. Gentle slope (0,0)-(5,2) traced: y is 0.4, 0.8, 1.2 and
// 1.6 at x 1 to 4, which gives rows 0, 1, 1 and 2. For the ties, (0,0)-(2,1) reaches y 0.5 at x 1
// and steps to 1, while the reverse line steps to 0. The minor coordinate moves toward the end
// point either way, so a line and its reverse paint different pixels.
TEST(RasterCanvasLine, PaintsStartNeverEndInEveryDirection) {
    const std::vector<LineCase> cases = {
        {"x-major right down", 3, 3, 6, 4, {{3, 3}, {4, 3}, {5, 4}}},
        {"x-major right up", 3, 3, 6, 2, {{3, 3}, {4, 3}, {5, 2}}},
        {"x-major left down", 3, 3, 0, 4, {{3, 3}, {2, 3}, {1, 4}}},
        {"x-major left up", 3, 3, 0, 2, {{3, 3}, {2, 3}, {1, 2}}},
        {"y-major down right", 3, 3, 4, 6, {{3, 3}, {3, 4}, {4, 5}}},
        {"y-major down left", 3, 3, 2, 6, {{3, 3}, {3, 4}, {2, 5}}},
        {"y-major up right", 3, 3, 4, 0, {{3, 3}, {3, 2}, {4, 1}}},
        {"y-major up left", 3, 3, 2, 0, {{3, 3}, {3, 2}, {2, 1}}},
        {"diagonal down", 3, 3, 6, 6, {{3, 3}, {4, 4}, {5, 5}}},
        {"diagonal up left", 3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
        {"horizontal right", 3, 3, 6, 3, {{3, 3}, {4, 3}, {5, 3}}},
        {"horizontal left", 3, 3, 0, 3, {{3, 3}, {2, 3}, {1, 3}}},
        {"vertical down", 3, 3, 3, 6, {{3, 3}, {3, 4}, {3, 5}}},
        {"vertical up", 3, 3, 3, 0, {{3, 3}, {3, 2}, {3, 1}}},
        {"gentle slope", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        // On an exact midpoint the minor coordinate steps.
        {"tie forward", 0, 0, 2, 1, {{0, 0}, {1, 1}}},
        {"tie backward", 2, 1, 0, 0, {{2, 1}, {1, 0}}},
        {"two ties forward", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {"two ties backward", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {"zero length", 3, 3, 3, 3, {}},
        {"partly outside", -2, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {"wholly outside", -5, -1, 5, -1, {}},
        // Far end points are clipped without walking them, keeping the exact pixels.
        {"huge",
         -2000000000,
         -1000000000,
         2000000000,
         1000000000,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}},
        {"huge horizontal",
         INT_MIN,
         4,
         INT_MAX,
         4,
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
    };
    // The huge cases pass through the origin at slope 1/2 and hit the same ties as the two-ties
    // case. In the horizontal one, INT_MAX - INT_MIN does not fit in an int.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blank(7, 7);
        RasterCanvas canvas(image);
        canvas.Pen().Color = Colors::White;
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(painted(image), sorted(c.expected));
        // The pen ends on the requested end point even when the segment is clipped away or has
        // zero length.
        EXPECT_EQ(canvas.PenPos(), QPoint(c.x1, c.y1));
    }
}

// The second segment starts at (5,1), the point the first one left out, so the corner is painted
// exactly once. The final end point (5,4) stays black.
TEST(RasterCanvasLine, ConsecutiveSegmentsShareTheirJoint) {
    QImage image = blank(7, 6);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::White;
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.LineTo(5, 4);
    const std::vector<std::string> expected = {
        ".......", //
        ".WWWWW.", //
        ".....W.", //
        ".....W.", //
        ".......", //
        ".......",
    };
    EXPECT_EQ(art(image), expected);
}

// Patterns per 40 columns: dash is 18 on and 6 off, dot is 3 on and 3 off, dash-dot is 9 on, 6
// off, 3 on, 6 off, and dash-dot-dot is 9 on, then 3 off and 3 on twice, then 3 off. Variants 1
// and 2 split the line at x=7 or x=11 and must give the same row.
TEST(RasterCanvasLine, DashPatternsRunAlongTheLine) {
    struct Case {
        TPenStyle style;
        const char* row; // 40 columns of the line (0,0)-(40,0)
    };
    const std::vector<Case> cases = {
        {TPenStyle::psSolid, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        {TPenStyle::psDash, "WWWWWWWWWWWWWWWWWW......WWWWWWWWWWWWWWWW"},
        {TPenStyle::psDot, "WWW...WWW...WWW...WWW...WWW...WWW...WWW."},
        {TPenStyle::psDashDot, "WWWWWWWWW......WWW......WWWWWWWWW......W"},
        {TPenStyle::psDashDotDot, "WWWWWWWWW...WWW...WWW...WWWWWWWWW...WWW."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(variant);
            QImage image = blank(41, 1);
            RasterCanvas canvas(image);
            canvas.Pen().Color = Colors::White;
            canvas.Pen().Style = c.style;
            canvas.MoveTo(0, 0);
            if (variant == 1)
                canvas.LineTo(7, 0); // the phase carries on into the next segment
            if (variant == 2) {
                canvas.Polyline(std::vector<QPoint>{{0, 0}, {11, 0}, {40, 0}});
            } else {
                canvas.LineTo(40, 0);
            }
            // The appended '.' is column 40, the excluded end point.
            EXPECT_EQ(art(image)[0], std::string(c.row) + ".");
        }
    }
}

// After MoveTo(4,0) the second segment starts its pattern afresh, so pixels 4 to 6 are on again.
// The diagonal has 8 steps, with steps 0 to 2 on, 3 to 5 off and 6 to 7 on. The phase counts one
// step per pixel even though diagonal pixels lie further apart.
TEST(RasterCanvasLine, DashPhaseRestartsAtMoveToAndCountsMajorSteps) {
    QImage image = blank(12, 12);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::White;
    canvas.Pen().Style = TPenStyle::psDot;
    canvas.MoveTo(0, 0);
    canvas.LineTo(4, 0); // on on on off
    canvas.MoveTo(4, 0);
    canvas.LineTo(8, 0); // restarts: on on on off
    canvas.MoveTo(0, 2);
    canvas.LineTo(8, 10); // diagonal: one step per pixel
    EXPECT_EQ(art(image)[0], "WWW.WWW.....");
    const Points diagonal = {{0, 2}, {1, 3}, {2, 4}, {6, 8}, {7, 9}};
    Points seen;
    // Rows from 2 down hold only the diagonal, which keeps it apart from the two horizontal
    // segments in row 0.
    for (const auto& p : painted(image))
        if (p.second >= 2)
            seen.push_back(p);
    EXPECT_EQ(seen, diagonal);
}

// Columns 3 to 8 avoid both ends, where a wide pen's caps may add pixels. Each column must show
// exactly 3 white pixels even though a dotted style is set.
TEST(RasterCanvasLine, WidePenDrawsAThickSolidLine) {
    EnsureGuiApplication();
    QImage image = blank(12, 9);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::White;
    canvas.Pen().Width = 3;
    canvas.Pen().Style = TPenStyle::psDot; // wide pens are solid
    canvas.MoveTo(2, 4);
    canvas.LineTo(9, 4);
    for (int x = 3; x <= 8; ++x) {
        int n = 0;
        for (int y = 0; y < 9; ++y)
            n += at(image, x, y) == Colors::White;
        EXPECT_EQ(n, 3) << "column " << x;
    }
}

// Writes outside the 3x2 image, including extreme coordinates, change nothing, and reads there
// give InvalidPixel.
TEST(RasterCanvasPixels, OutsideIsIgnoredAndReadsInvalid) {
    QImage image = blank(3, 2);
    RasterCanvas canvas(image);
    for (auto [x, y] : Points{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}}) {
        canvas.SetPixels(x, y, Colors::White);
        EXPECT_EQ(canvas.Pixels(x, y), InvalidPixel);
    }
    EXPECT_TRUE(painted(image).empty());
    canvas.SetPixels(2, 1, 0x123456);
    // The value reads back the same through the canvas and through the image itself.
    EXPECT_EQ(canvas.Pixels(2, 1), 0x123456u);
    EXPECT_EQ(at(image, 2, 1), 0x123456u);
}

// The expected rows also fix the image size: width comes from the first row, height from the row
// count.
struct ShapeCase {
    const char* name;
    std::function<void(ICanvas&)> draw;
    std::vector<std::string> expected;
};

// Red pen and blue brush make the art letters R and B tell outline from fill.
void runShapes(const std::vector<ShapeCase>& cases) {
    EnsureGuiApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image =
            blank(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
        RasterCanvas canvas(image);
        canvas.Pen().Color = Colors::Red;
        canvas.Brush().SetColor(Colors::Blue);
        c.draw(canvas);
        EXPECT_EQ(art(image), c.expected);
    }
}

// FillRect covers columns left to right-1 and rows top to bottom-1. When an edge pair is swapped,
// the covered range becomes right+1 to left, or bottom+1 to top. Equal edges cover nothing.
TEST(RasterCanvasShapes, RectanglesCoverLeftToRightMinusOne) {
    runShapes({
        {"fill",
         [](ICanvas& c) {
             c.FillRect({1, 1, 4, 3});
         },
         {"......", ".BBB..", ".BBB..", "......"}},
        {"fill top above bottom: rows bottom+1..top",
         [](ICanvas& c) {
             c.FillRect({1, 3, 4, 0});
         },
         {"......", ".BBB..", ".BBB..", ".BBB.."}},
        {"fill left beyond right: columns right+1..left",
         [](ICanvas& c) {
             c.FillRect({4, 1, 1, 2});
         },
         {"......", "..BBB.", "......", "......"}},
        {"fill empty",
         [](ICanvas& c) {
             c.FillRect({2, 1, 2, 3});
         },
         {"....", "....", "...."}},
        {"fill clear brush",
         [](ICanvas& c) {
             c.Brush().SetStyle(TBrushStyle::bsClear);
             c.FillRect({0, 0, 3, 2});
         },
         {"....", "....", "...."}},
        {"fill clipped",
         [](ICanvas& c) {
             // After clipping to the 4x2 image, only columns 0 to 1 of row 0 remain.
             c.FillRect({-5, -5, 2, 1});
         },
         {"BB..", "...."}},
        {"rectangle",
         [](ICanvas& c) { c.Rectangle(1, 1, 6, 5); },
         {".......", ".RRRRR.", ".RBBBR.", ".RBBBR.", ".RRRRR.", "......."}},
        {"rectangle clear brush",
         [](ICanvas& c) {
             c.Brush().SetStyle(TBrushStyle::bsClear);
             c.Rectangle(0, 0, 4, 3);
         },
         {"RRRR.", "R..R.", "RRRR."}},
        {"rectangle top above bottom",
         [](ICanvas& c) { c.Rectangle(0, 3, 3, 0); },
         {"...", "RRR", "RBR", "RRR"}},
        {"rectangle one pixel", [](ICanvas& c) { c.Rectangle(1, 1, 2, 2); }, {"...", ".R.", "..."}},
        {"rectangle one column",
         [](ICanvas& c) { c.Rectangle(1, 0, 2, 3); },
         {".R.", ".R.", ".R."}},
        {"rectangle empty", [](ICanvas& c) { c.Rectangle(1, 0, 1, 3); }, {"...", "...", "..."}},
        {"frame with the brush",
         [](ICanvas& c) {
             // FrameRect outlines in the brush colour, not the pen colour.
             c.FrameRect({0, 0, 4, 3});
         },
         {"BBBB.", "B..B.", "BBBB."}},
        {"setting the brush colour makes it solid",
         [](ICanvas& c) {
             c.Brush().SetStyle(TBrushStyle::bsClear);
             c.Brush().SetColor(Colors::Lime);
             c.FillRect({0, 0, 2, 1});
         },
         {"GG.", "..."}},
    });
}

// Dots run 3 on and 3 off around the perimeter, each pixel taken once. Top x0..6 is steps 0 to 6,
// right (7,0..2) is steps 7 to 9, bottom x7..1 is steps 10 to 16 and left (0,3..1) is steps 17 to
// 19. So (7,0) and (7,1) are on, bottom x5..3 is on, and (0,2) and (0,1) are on.
TEST(RasterCanvasShapes, DashedRectangleOutlineRunsAroundFromTheTopLeft) {
    QImage image = blank(8, 4);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::White;
    canvas.Pen().Style = TPenStyle::psDot;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(0, 0, 8, 4);
    // Walk: top (0..6,0), right (7,0..2), bottom (7..1,3), left (0,3..1); 3 on, 3 off.
    const std::vector<std::string> expected = {
        "WWW...WW", //
        "W......W", //
        "W.......", //
        "...WWW..",
    };
    EXPECT_EQ(art(image), expected);
}

// Like Rectangle, the right and bottom edges are exclusive, so (2,1)-(11,8) paints x 2..10 and y
// 1..7.
TEST(RasterCanvasShapes, EllipseFillsItsBoxLikeARectangle) {
    EnsureGuiApplication();
    QImage image = blank(12, 10);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::Red;
    canvas.Brush().SetColor(Colors::Blue);
    canvas.Ellipse(2, 1, 11, 8);
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : painted(image)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxY, 7);
    EXPECT_EQ(at(image, 6, 4), Colors::Blue);
    EXPECT_EQ(at(image, 2, 1), Bg); // corner outside the ellipse
}

// With y pointing down, counter-clockwise runs from the right through the top. The quadrant tests
// leave an 8..12 band around each axis, so pixels near the start and end rays count in no
// quadrant.
TEST(RasterCanvasShapes, ArcRunsCounterClockwiseFromStartToEnd) {
    EnsureGuiApplication();
    // Circle in (0,0)-(21,21): start at the right (0 degrees), end at the top (90 degrees).
    struct Case {
        int sx, sy, ex, ey;
        bool topRight, topLeft, bottomLeft;
    };
    const std::vector<Case> cases = {
        {20, 10, 10, 0, true, false, false},
        {10, 0, 20, 10, false, true, true}, // the other three quarters
        {20, 10, 20, 10, true, true, true}, // same ray: the whole ellipse
    };
    for (const auto& c : cases) {
        QImage image = blank(21, 21);
        RasterCanvas canvas(image);
        canvas.Pen().Color = Colors::White;
        canvas.Arc(0, 0, 21, 21, c.sx, c.sy, c.ex, c.ey);
        bool tr = false, tl = false, bl = false;
        for (auto [x, y] : painted(image)) {
            tr |= x > 12 && y < 8;
            tl |= x < 8 && y < 8;
            bl |= x < 8 && y > 12;
        }
        EXPECT_EQ(tr, c.topRight);
        EXPECT_EQ(tl, c.topLeft);
        EXPECT_EQ(bl, c.bottomLeft);
    }
}

// Unlike LineTo's end point, the vertex (6,6) is painted, and so is the bottom edge at (3,6).
TEST(RasterCanvasShapes, PolygonFillsAndOutlines) {
    EnsureGuiApplication();
    QImage image = blank(8, 8);
    RasterCanvas canvas(image);
    canvas.Pen().Color = Colors::Red;
    canvas.Brush().SetColor(Colors::Blue);
    canvas.Polygon(std::vector<QPoint>{{1, 1}, {6, 1}, {6, 6}, {1, 6}});
    EXPECT_EQ(at(image, 1, 1), Colors::Red);
    EXPECT_EQ(at(image, 6, 6), Colors::Red);
    EXPECT_EQ(at(image, 3, 6), Colors::Red);
    EXPECT_EQ(at(image, 3, 3), Colors::Blue);
    EXPECT_EQ(at(image, 7, 7), Bg);
    EXPECT_EQ(at(image, 0, 0), Bg);
}

// Nothing outside the TextExtent box may change. Inside it, only the font colour or the solid
// brush may appear, and the brush appears only when solid.
TEST(RasterCanvasText, BackgroundOnlyWithASolidBrush) {
    EnsureGuiApplication();
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid);
        QImage image = blank(80, 40);
        RasterCanvas canvas(image);
        canvas.Font().Color = Colors::White;
        canvas.Brush().SetColor(Colors::Blue);
        if (!solid)
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
        const QString text = QStringLiteral("H价8");
        const QSize size = canvas.TextExtent(text);
        ASSERT_GT(size.width(), 0);
        ASSERT_GT(size.height(), 0);
        canvas.TextOut(5, 7, text);
        int ink = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside =
                    x >= 5 && x < 5 + size.width() && y >= 7 && y < 7 + size.height();
                const TColor c = at(image, x, y);
                if (!inside) {
                    EXPECT_EQ(c, Bg) << x << "," << y;
                    continue;
                }
                ink += c == Colors::White;
                blue += c == Colors::Blue;
                EXPECT_TRUE(c == Colors::White || c == (solid ? Colors::Blue : Bg));
            }
        }
        EXPECT_GT(ink, 10);
        EXPECT_EQ(blue > 0, solid);
    }
}

TEST(RasterCanvasText, MeasuresFollowTheFont) {
    EnsureGuiApplication();
    // The pairs fit the size times 4/3 rounded to the nearest whole number, kept at least 1.
    EXPECT_EQ(FontPixelSize(9), 12);
    EXPECT_EQ(FontPixelSize(8), 11);
    EXPECT_EQ(FontPixelSize(12), 16);
    EXPECT_EQ(FontPixelSize(0), 1);
    QImage image = blank(4, 4);
    RasterCanvas canvas(image);
    const int h9 = canvas.TextHeight(QStringLiteral("H"));
    const int w9 = canvas.TextWidth(QStringLiteral("88"));
    // Four eights measure exactly twice two eights, so the width adds up per character with no
    // rounding drift.
    EXPECT_EQ(canvas.TextWidth(QStringLiteral("8888")), 2 * w9);
    EXPECT_EQ(canvas.TextWidth(QString()), 0);
    canvas.Font().Size = 18;
    EXPECT_GT(canvas.TextHeight(QStringLiteral("H")), h9);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("88")), w9);
    canvas.Font().Size = 9;
    // Measures follow the current font size; returning to 9 restores the height read before any
    // change, which was taken at the canvas's starting size.
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("H")), h9);
}

// Shaped text is kept across canvases per font: each font's pixels must still be those of
// QPainter::drawText with that font, the first time a text is drawn and from the cache after.
TEST(RasterCanvasText, DrawsAsQPainterWithEachFontAndFromTheCache) {
    EnsureGuiApplication();
    struct Case {
        const char* name;
        int size;
        bool bold;
        bool underline;
    };
    const Case cases[] = {
        {"WenQuanYi Micro Hei", 9, false, false},
        {"WenQuanYi Micro Hei", 12, false, false},
        {"WenQuanYi Micro Hei", 9, true, false},
        {"Sans Serif", 9, false, true},
    };
    const QStringList texts = {QStringLiteral("3265.50"), QStringLiteral("开盘 +1.25%"),
                               QStringLiteral("量\t12")};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            for (const QString& text : texts) {
                SCOPED_TRACE(testing::Message() << round << ' ' << c.name << ' ' << c.size
                                                << (c.bold ? " bold " : " ") << text.toStdString());
                QImage drawn = blank(120, 30);
                RasterCanvas canvas(drawn);
                canvas.Font().Name = QString::fromLatin1(c.name);
                canvas.Font().Size = c.size;
                canvas.Font().Style.Bold = c.bold;
                canvas.Font().Style.Underline = c.underline;
                canvas.Font().Color = Colors::White;
                canvas.Brush().SetStyle(TBrushStyle::bsClear);
                canvas.TextOut(3, 4, text);

                QImage expected = blank(120, 30);
                QFont font(QString::fromLatin1(c.name));
                font.setPixelSize(FontPixelSize(c.size));
                font.setBold(c.bold);
                font.setUnderline(c.underline);
                font.setStyleStrategy(QFont::NoAntialias);
                QPainter p(&expected);
                p.setRenderHint(QPainter::TextAntialiasing, false);
                p.setFont(font);
                p.setPen(Qt::white);
                // TextOut takes the top of the text while drawText takes the baseline, so the
                // ascent is added.
                p.drawText(3, 4 + QFontMetrics(font, &expected).ascent(), text);
                p.end();
                EXPECT_EQ(drawn, expected);
                // TextWidth must equal QFontMetrics' advance for the same font, not just the drawn
                // pixels.
                EXPECT_EQ(canvas.TextWidth(text),
                          QFontMetrics(font, &expected).horizontalAdvance(text));
            }
        }
    }
}

TEST(RasterCanvasImages, DrawStretchAndCopy) {
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    QImage holey(2, 1, QImage::Format_ARGB32);
    holey.setPixel(0, 0, qRgba(0, 0, 0, 0));
    holey.setPixel(1, 0, qRgb(255, 255, 255));
    QImage source = blank(3, 2);
    source.setPixel(1, 0, qRgb(0, 255, 0));
    source.setPixel(2, 1, qRgb(0, 255, 0));
    // Opaque: drawn on an opaque surface by copying its rows.
    QImage opaque(3, 2, QImage::Format_RGB32);
    const QRgb rows[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                             {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            reinterpret_cast<QRgb*>(opaque.scanLine(y))[x] = rows[y][x];

    // Draw(2,-1) puts opaque row 1 (white, red, lime) at y 0, starting at x 2, so the lime falls
    // off the right edge. Draw(-1,2) shows row 0 from x 1. The transparent pixel of holey leaves
    // the black beneath it.
    runShapes({
        {"draw keeps transparent pixels",
         [&](ICanvas& c) { c.Draw(1, 1, holey); },
         {"....", "..W.", "...."}},
        {"an opaque picture cut at the edges",
         [&](ICanvas& c) { c.Draw(2, -1, opaque); },
         {"..WR", "....", "...."}},
        {"an opaque picture from the left",
         [&](ICanvas& c) { c.Draw(-1, 2, opaque); },
         {"....", "....", "GB.."}},
        {"stretch",
         [&](ICanvas& c) {
             c.StretchDraw({0, 0, 4, 2}, two);
         },
         {"RRBB", "RRBB", "...."}},
        {"stretch with top above bottom",
         [&](ICanvas& c) {
             // Swapped vertical edges follow FillRect's rule: rows 1 to 2.
             c.StretchDraw({0, 2, 2, 0}, two);
         },
         {"....", "RB..", "RB.."}},
        {"stretch mirrored",
         [&](ICanvas& c) {
             // Swapped horizontal edges mirror the picture across columns 1 to 4.
             c.StretchDraw({4, 0, 0, 1}, two);
         },
         {".BBRR", ".....", "....."}},
        {"copy replaces the pixels",
         [&](ICanvas& c) {
             c.FillRect({0, 0, 4, 3});
             // Copies source columns 1 to 2 and rows 0 to 1, whose black pixels replace the blue
             // fill rather than blend with it.
             c.CopyRect({1, 1, 3, 3}, source, {1, 0, 3, 2});
         },
         {"BBBB", "BG.B", "B.GB"}},
    });
}

// The Ellipse in the second round draws a shape before the snapshot is taken. The snapshot and a
// plain copy of the image must keep their old pixels while the original receives each later line,
// fill and pixel.
TEST(RasterCanvasImages, SnapshotsAndCopiesAreNotDrawnOn) {
    EnsureGuiApplication();
    for (bool painterActive : {false, true}) {
        SCOPED_TRACE(painterActive);
        QImage image = blank(20, 20);
        RasterCanvas canvas(image);
        canvas.Pen().Color = Colors::White;
        if (painterActive)
            canvas.Ellipse(0, 0, 2, 2);
        const QImage snap = canvas.Snapshot();
        const QImage copy = image;
        canvas.MoveTo(3, 10);
        canvas.LineTo(15, 10);
        canvas.Brush().SetColor(Colors::Blue);
        canvas.FillRect({3, 12, 6, 14});
        canvas.SetPixels(5, 5, Colors::Red);
        EXPECT_EQ(at(snap, 5, 10), Bg);
        EXPECT_EQ(at(copy, 5, 10), Bg);
        EXPECT_EQ(at(copy, 4, 13), Bg);
        EXPECT_EQ(at(copy, 5, 5), Bg);
        EXPECT_EQ(at(image, 5, 10), Colors::White);
        EXPECT_EQ(at(image, 5, 5), Colors::Red);
    }
}

// An RGB888 image passed in is left as RGB32, as checked after the canvas is gone. A premultiplied
// pixel reads back within 2 of its unpremultiplied parts.
TEST(RasterCanvas, ConvertsOtherFormatsAndReadsPremultiplied) {
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.fill(Qt::black);
    {
        RasterCanvas canvas(rgb);
        canvas.SetPixels(1, 0, 0x0080FF);
        EXPECT_EQ(canvas.Pixels(1, 0), 0x0080FFu);
    }
    EXPECT_EQ(rgb.format(), QImage::Format_RGB32);

    QImage pre(1, 1, QImage::Format_ARGB32_Premultiplied);
    pre.setPixel(0, 0, qPremultiply(qRgba(200, 100, 50, 128)));
    RasterCanvas canvas(pre);
    const TColor c = canvas.Pixels(0, 0);
    EXPECT_NEAR(RedOf(c), 200, 2);
    EXPECT_NEAR(GreenOf(c), 100, 2);
    EXPECT_NEAR(BlueOf(c), 50, 2);
}

// Colours are logged as TColor values in $ hex, so red shows as $0000FF. LineTo logs its start and
// end, and each drawing call logs only the tools it uses. Text measures are fixed rather than
// taken from a font, and SetPixels lands in an image that Pixels and Snapshot read back.
TEST(RecordingCanvas, LogsCallsWithTheirToolsAndMeasuresFixed) {
    RecordingCanvas canvas(10, 5);
    canvas.Pen().Color = Colors::Red;
    canvas.Pen().Style = TPenStyle::psDash;
    canvas.MoveTo(1, 2);
    canvas.LineTo(3, 4);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(TRect{0, 1, 2, 3});
    canvas.Brush().SetColor(0x123456);
    canvas.FillRect({1, 1, 2, 2});
    canvas.Font().Color = Colors::Yellow;
    canvas.TextOut(4, 5, QStringLiteral("开盘"));
    canvas.SetPixels(2, 3, Colors::White);
    canvas.StretchDraw({0, 0, 4, 2}, QImage(2, 1, QImage::Format_RGB32));
    const QStringList expected = {
        QStringLiteral("MoveTo(1,2)"),
        QStringLiteral("LineTo(1,2-3,4) pen=$0000FF,1,psDash"),
        QStringLiteral("Rectangle(0,1,2,3) pen=$0000FF,1,psDash brush=clear"),
        QStringLiteral("FillRect(1,1,2,2) brush=$123456"),
        QStringLiteral("TextOut(4,5,\"开盘\") font=WenQuanYi Micro Hei,9,$00FFFF brush=$123456"),
        QStringLiteral("SetPixels(2,3,$FFFFFF)"),
        QStringLiteral("StretchDraw(0,0,4,2,2x1)"),
    };
    EXPECT_EQ(canvas.Log(), expected);
    EXPECT_EQ(canvas.PenPos(), QPoint(3, 4));
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("开盘8")), QSize(18, 12));
    EXPECT_EQ(canvas.TextWidth(QString()), 0);
    EXPECT_EQ(canvas.Pixels(2, 3), Colors::White);
    EXPECT_EQ(canvas.Pixels(0, 0), Colors::Black);
    EXPECT_EQ(canvas.Pixels(10, 0), InvalidPixel);
    EXPECT_EQ(at(canvas.Snapshot(), 2, 3), Colors::White);
}

} // namespace
