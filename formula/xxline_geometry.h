#pragma once

#include <array>
#include <optional>
#include <variant>
#include <vector>

#include <QPoint>
#include <QString>

#include "platform/canvas.h"
#include "platform/rect.h"

class TGS;
class XXLine;

// Anchor pixels farther than this from the origin (in either direction) count as not
// convertible: their line is neither drawn nor hit, and no pixel arithmetic on it overflows.
inline constexpr int MaxAnchorPixel = 1 << 24;

// The layout a window's last draw left in its TGS (plot rectangle, first bar, bar width, scale),
// with the conversions between chart pixels and bars or scale values built on it. Exists only
// for a window that has been drawn, with a finite bar width >= 0, a plot of positive height and
// a finite scale of non-zero range.
class LineLayout {
public:
    static std::optional<LineLayout> fromPane(const TGS& pane);

    const TRect& plot() const { return m_plot; }
    double barWidth() const { return m_barWidth; }

    // Column of an anchor on `bar`: the middle of the bar's body (bar width less 1 above 2
    // pixels, less 2 above 8). None when not finite or beyond MaxAnchorPixel.
    std::optional<int> anchorX(int bar) const;
    // Row of an anchor at scale value `price`; none as for anchorX.
    std::optional<int> anchorY(float price) const;
    // Bar under column `x`; none when the bar width is 0 or the bar leaves the 32-bit range.
    std::optional<int> barAt(int x) const;
    // Scale value at row `y`, linear between ScaleMax at the plot's top and ScaleMin at its
    // bottom; none when it is not a finite single.
    std::optional<float> priceAt(int y) const;
    // The level tools' mapping, with single-precision units per pixel: the value of row `y`,
    // and the row of `price` (none when out of the 32-bit range or the units are 0).
    double levelPrice(int y) const;
    std::optional<int> levelRow(double price) const;

private:
    LineLayout() = default;

    TRect m_plot;
    int m_firstBar = 0;
    double m_barWidth = 0;
    double m_scaleMax = 0;
    double m_scaleMin = 0;
    double m_pixelsPerUnit = 0;
    float m_unitsPerPixel = 0;
};

// Pixels of the three anchors; a slot is empty when its anchor is not convertible.
using AnchorPixels = std::array<std::optional<QPoint>, 3>;
AnchorPixels convertAnchors(const XXLine& line, const LineLayout& layout);

// The mark of an anchor: the 6 x 6 pixels from 3 left of and above the anchor.
constexpr TRect anchorMark(QPoint anchor) {
    return TRect{anchor.x() - 3, anchor.y() - 3, anchor.x() + 3, anchor.y() + 3};
}
// Anchor marks drawn and hit-tested for `pointCount` anchors.
inline int markedAnchors(int pointCount, bool drawing) {
    if (pointCount > 2)
        return drawing && pointCount != 3 ? 2 : 3;
    return pointCount > 1 ? 2 : 1;
}

// Where a line's shape is built for: extents and clipping differ between drawing (by mode) and
// hit testing. All coordinates are chart pixels.
struct ShapeFrame {
    int ExtentTop = 0; // vertical extent of full-height lines
    int ExtentBottom = 0;
    TRect ClipRect;     // where speed-resistance and Gann rays end
    int VisibleTop = 0; // a level row is shown when VisibleTop < row < VisibleBottom
    int VisibleBottom = 0;
    bool Drawing = false; // anchors not yet placed hold back parts; labels are made
    bool LevelLabelsLeft = false;

    // `canvasTop` and `canvasHeight` place the canvas in chart rows.
    static ShapeFrame forDrawing(const LineLayout& layout, int mode, int canvasTop,
                                 int canvasHeight);
    static ShapeFrame forHitTest(const LineLayout& layout);
};

// Elements of a line's shape, in drawing order.
enum class TextPlace {
    TopLeft,   // at the point
    PlotRight, // on the line at row Point.y, ending at the plot's right edge
    PlotLeft,  // on the line at row Point.y, starting 2 pixels right of the plot's left edge
};
struct ShapeSegment {
    QPoint From, To;
};
struct ShapePenStyle {
    bool Dotted = false; // dotted, else solid
};
struct ShapeText {
    QPoint Point;
    QString Text;
    TextPlace Place = TextPlace::TopLeft;
};
struct ShapeArc {
    TRect Box;
    QPoint Start, End;
};
struct ShapeRectangle {
    TRect Box;
};
using ShapeElement = std::variant<ShapeSegment, ShapePenStyle, ShapeText, ShapeArc, ShapeRectangle>;

// True when every anchor the line's kind uses could be converted.
bool bodyAnchorsKnown(const XXLine& line, const AnchorPixels& anchors);
// The elements of the line's body (nothing for kinds without geometry). Needs
// bodyAnchorsKnown.
std::vector<ShapeElement> buildShape(const XXLine& line, const AnchorPixels& anchors,
                                     const LineLayout& layout, const ShapeFrame& frame);

// Columns and labels of the Fibonacci (kind 17) and Gann time-series (kind 18) verticals from
// anchor column `x1`, `step` pixels per bar, up to the plot's right edge.
struct LabelledColumn {
    long long X = 0;
    long long Label = 0;
    friend bool operator==(const LabelledColumn&, const LabelledColumn&) = default;
};
std::vector<LabelledColumn> fibonacciColumns(int x1, int step, int right);
std::vector<LabelledColumn> gannColumns(int x1, int step, int right);
