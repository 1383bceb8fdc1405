// Drawn lines: the window layout, anchor pixels and the frames a shape is built in.
#include "formula/xxline_geometry.h"

#include <climits>
#include <cmath>

#include "formula/tgs.h"
#include "formula/xxline.h"
#include "platform/delphi.h"

namespace {

// Accepts only values within MaxAnchorPixel of zero, so later pixel sums such as twice a
// coordinate stay in int range.
std::optional<int> pixelOf(long long value) {
    if (value < -MaxAnchorPixel || value > MaxAnchorPixel)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> intOf(long long value) {
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Gann time series in bars; the last entry is only ever a label.
constexpr std::array<int, 23> GannSeries = {1,  5,  9,  11, 14, 17, 21, 23, 25, 32, 37, 41,
                                            45, 50, 57, 59, 61, 65, 68, 71, 73, 77, 81};

} // namespace

std::optional<LineLayout> LineLayout::fromPane(const TGS& pane) {
    const double width = pane.DrawnBarWidth;
    const double scaleMax = pane.ScaleMax;
    const double scaleMin = pane.ScaleMin;
    const TRect& plot = pane.PlotRect;
    // An undrawn window still holds DrawnFirstBar = -1 and DrawnBarWidth = -1.
    if (pane.DrawnFirstBar < 0 || !std::isfinite(width) || width < 0)
        return std::nullopt;
    // A positive plot height and a finite scale of non-zero range are needed before either ratio
    // is taken.
    if (plot.Bottom <= plot.Top || !std::isfinite(scaleMax) || !std::isfinite(scaleMin) ||
        scaleMax == scaleMin)
        return std::nullopt;
    LineLayout layout;
    layout.m_plot = plot;
    layout.m_firstBar = pane.DrawnFirstBar;
    layout.m_barWidth = width;
    layout.m_scaleMax = scaleMax;
    layout.m_scaleMin = scaleMin;
    const double height = static_cast<double>(plot.Bottom) - plot.Top;
    // Pixels per unit stay in double for anchors, while the level tools use the single-precision
    // inverse, so their rows may differ slightly from anchor rows.
    layout.m_pixelsPerUnit = height / (scaleMax - scaleMin);
    layout.m_unitsPerPixel = static_cast<float>((scaleMax - scaleMin) / height);
    // A scale range so small that the division overflows still leaves no layout.
    if (!std::isfinite(layout.m_pixelsPerUnit))
        return std::nullopt;
    return layout;
}

// Example: width 10, first bar 100, bar 103: the body is 8 pixels wide, so the column is Left + 3
// × 10 + 4 = Left + 34.
std::optional<int> LineLayout::anchorX(int bar) const {
    const double w = m_barWidth;
    double body = w;
    if (w > 2)
        body = w - 1;
    if (w > 8)
        body = w - 2;
    const auto offset = TryTrunc((static_cast<double>(bar) - m_firstBar) * w + body / 2);
    if (!offset)
        return std::nullopt;
    return pixelOf(static_cast<long long>(m_plot.Left) + *offset);
}

// Example: scale 10 to 20 over rows 0 to 100 gives 10 pixels per unit, so 12.5 lands 25 pixels
// above the bottom, on row 75.
std::optional<int> LineLayout::anchorY(float price) const {
    if (!std::isfinite(price))
        return std::nullopt;
    const auto offset = TryTrunc((price - m_scaleMin) * m_pixelsPerUnit);
    if (!offset)
        return std::nullopt;
    return pixelOf(static_cast<long long>(m_plot.Bottom) - *offset);
}

// Inverse of anchorX without the body offset: with Left 0 and width 10, column 35 truncates to 3
// bars past the first drawn bar.
std::optional<int> LineLayout::barAt(int x) const {
    if (m_barWidth == 0)
        return std::nullopt;
    const auto bars = TryTrunc((static_cast<double>(x) - m_plot.Left) / m_barWidth);
    if (!bars)
        return std::nullopt;
    return intOf(static_cast<long long>(m_firstBar) + *bars);
}

// With the same scale, row 25 gives 20 − 10 × 25 / 100 = 17.5, narrowed to a single.
std::optional<float> LineLayout::priceAt(int y) const {
    const double height = static_cast<double>(m_plot.Bottom) - m_plot.Top;
    const auto price = static_cast<float>(
        m_scaleMax - (m_scaleMax - m_scaleMin) * (static_cast<double>(y) - m_plot.Top) / height);
    if (!std::isfinite(price))
        return std::nullopt;
    return price;
}

// Uses the single-precision units per pixel, so it pairs with levelRow rather than matching
// priceAt to the last bit.
double LineLayout::levelPrice(int y) const {
    return m_scaleMax - (static_cast<double>(y) - m_plot.Top) * m_unitsPerPixel;
}

std::optional<int> LineLayout::levelRow(double price) const {
    if (m_unitsPerPixel == 0)
        return std::nullopt;
    const auto rows = TryTrunc((m_scaleMax - price) / m_unitsPerPixel);
    if (!rows)
        return std::nullopt;
    return intOf(static_cast<long long>(m_plot.Top) + *rows);
}

AnchorPixels convertAnchors(const XXLine& line, const LineLayout& layout) {
    AnchorPixels anchors;
    // All three slots are converted whatever PointCount is; a slot stays empty when either its
    // column or its row fails.
    for (size_t i = 0; i < anchors.size(); ++i) {
        const auto x = layout.anchorX(line.Bars[i]);
        const auto y = layout.anchorY(line.Prices[i]);
        if (x && y)
            anchors[i] = QPoint(*x, *y);
    }
    return anchors;
}

ShapeFrame ShapeFrame::forDrawing(const LineLayout& layout, int mode, int canvasTop,
                                  int canvasHeight) {
    const TRect& plot = layout.plot();
    ShapeFrame frame;
    frame.Drawing = true;
    // Clipping spans the plot's columns but the canvas's rows, so rays end at the canvas edge
    // vertically.
    frame.ClipRect = TRect{plot.Left, canvasTop, plot.Right, canvasTop + canvasHeight};
    // The line being placed spans the plot and labels its levels on the left; stored lines span
    // the whole canvas.
    if (mode == XXLine::PlacingMode) {
        frame.ExtentTop = plot.Top;
        frame.ExtentBottom = plot.Bottom;
        frame.LevelLabelsLeft = true;
    } else {
        frame.ExtentTop = canvasTop;
        frame.ExtentBottom = canvasTop + canvasHeight;
    }
    frame.VisibleTop = frame.ExtentTop;
    frame.VisibleBottom = frame.ExtentBottom;
    return frame;
}

ShapeFrame ShapeFrame::forHitTest(const LineLayout& layout) {
    const TRect& plot = layout.plot();
    ShapeFrame frame;
    frame.ExtentTop = plot.Top;
    frame.ExtentBottom = plot.Bottom;
    frame.ClipRect = plot;
    frame.VisibleTop = plot.Top;
    frame.VisibleBottom = plot.Bottom;
    return frame;
}

// Labels follow 1, 1, 2, 3, 5…, each at x1 + (label − 1) × step: x1 100 and step 10 give columns
// 100, 100, 110, 120, 140, so the first two coincide; the loop stops at the first column not left
// of `right`.
std::vector<LabelledColumn> fibonacciColumns(int x1, int step, int right) {
    std::vector<LabelledColumn> columns;
    long long previous = 0;
    long long f = 1;
    long long x = x1;
    while (x < right) {
        columns.push_back({x, f});
        // With bars narrower than a pixel every position is the anchor's: one line is enough.
        if (step <= 0)
            break;
        const long long next = previous + f;
        previous = f;
        f = next;
        x = x1 + (f - 1) * step;
    }
    return columns;
}

// Each column after the first carries the next series entry: x1 100 and step 10 give (100, 1),
// (110, 5), (150, 9), (190, 11); columns may reach `right` itself, and a zero step repeats x1.
std::vector<LabelledColumn> gannColumns(int x1, int step, int right) {
    std::vector<LabelledColumn> columns;
    if (x1 > right)
        return columns;
    columns.push_back({x1, GannSeries[0]});
    for (size_t k = 0; k + 1 < GannSeries.size(); ++k) {
        const long long x = x1 + static_cast<long long>(GannSeries[k]) * step;
        if (x > right)
            break;
        columns.push_back({x, GannSeries[k + 1]});
    }
    return columns;
}
