// Drawn lines: the tool table and the shape of each tool kind, shared by drawing and hit tests.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>

#include "formula/primitives.h"
#include "formula/xxline.h"
#include "formula/xxline_geometry.h"
#include "platform/delphi.h"

namespace {

// Caption as UTF-16 text and the number of anchors the kind needs.
struct ToolInfo {
    const char16_t* Caption;
    int Anchors;
};

// Palette caption and anchors of each tool kind, from kind 1.
constexpr std::array<ToolInfo, XXLine::LastToolKind> Tools = {{
    {u"线段", 2},           // 1
    {u"直线", 2},           // 2
    {u"箭头", 2},           // 3
    {u"射线", 2},           // 4
    {u"价格通道线", 3},     // 5
    {u"平行直线", 3},       // 6
    {u"圆弧", 2},           // 7
    {u"黄金价位线", 2},     // 8
    {u"黄金目标线", 3},     // 9
    {u"黄金分割", 2},       // 10
    {u"百分比线", 2},       // 11
    {u"波段线", 2},         // 12
    {u"线形回归带", 2},     // 13
    {u"延长线形回归带", 2}, // 14
    {u"线形回归线", 2},     // 15
    {u"周期线", 2},         // 16
    {u"费波拉契线", 1},     // 17
    {u"江恩时间序列", 1},   // 18
    {u"阻速线", 2},         // 19
    {u"江恩角度线", 2},     // 20
    {u"矩形", 2},           // 21
    {u"涨标记", 1},         // 22
    {u"跌标记", 1},         // 23
    {u"文字注释", 1},       // 24
}};

// Level ratios, held in single precision as the levels are computed from them.
constexpr std::array<float, 6> GoldenRatios = {0.191F, 0.382F, 0.5F, 0.618F, 0.809F, 1.0F};
// Ratios for kind 10; the entries above 1 place levels beyond anchor 2.
constexpr std::array<float, 10> GoldenSection = {0.236F, 0.382F, 0.5F, 0.618F, 0.809F,
                                                 1.382F, 1.618F, 2.0F, 2.382F, 2.618F};
constexpr std::array<float, 3> Percentages = {0.25F, 0.333F, 0.5F};
constexpr float Eighth = 0.125F;
// Band levels fall at 1/8 through 7/8 of the anchors' range, never at 0 or 8/8.
constexpr int Eighths = 7;
// Divisors for the Gann angles: each gives rays through 1/n of an anchor offset.
constexpr std::array<int, 4> GannFractions = {2, 3, 4, 8};

// Far outside the plot a truncation may leave the 32-bit range; the callers clamp to the plot
// edges afterwards, so saturating keeps their results.
int saturatingTrunc(double value) {
    // Values beyond the int range saturate toward their sign: 3e10 gives INT_MAX and −3e10 gives
    // INT_MIN.
    if (const auto t = TryTrunc(value))
        return *t;
    return value < 0 ? INT_MIN : INT_MAX;
}

// "%<width>.<digits>f" as the renderer's texts round: half away from zero on the decimal value
// (printf would round an exact binary half to even).
QString fixed(double value, int width, int digits) {
    // Pads on the left to `width` but never cuts: fixed(1.5, 6, 3) gives " 1.500", and longer
    // values keep every digit.
    return FloatToStrF(value, digits).rightJustified(width, u' ');
}

QString baseLabel(double price) {
    return QStringLiteral("  Base ") + fixed(price, 6, 3);
}

// Example: percent 61.8 and level 12.5 give " 61.8% 12.500".
QString levelLabel(double percent, double level) {
    return fixed(percent, 5, 1) + QStringLiteral("% ") + fixed(level, 6, 3);
}

// Builds one line's elements once: build() moves its output out, so each builder serves a single
// call.
class ShapeBuilder {
public:
    ShapeBuilder(const XXLine& line, const AnchorPixels& anchors, const LineLayout& layout,
                 const ShapeFrame& frame)
        : m_line(line), m_layout(layout), m_frame(frame), m_plot(layout.plot()) {
        // Empty slots become (0, 0); callers check bodyAnchorsKnown first, so only slots the kind
        // does not use default.
        for (size_t i = 0; i < anchors.size(); ++i)
            m_a[i] = anchors[i].value_or(QPoint());
    }

    std::vector<ShapeElement> build() {
        // Kinds 13, 14, 15, 22 and 23, and any unknown kind, build nothing.
        switch (m_line.ToolKind) {
        case 1:
            segment(m_a[0], m_a[1]);
            break;
        case 2:
        case 5:
        case 6:
            lineAndChannels();
            break;
        case 3:
            arrow();
            break;
        case 4:
            ray();
            break;
        case 7:
            arc();
            break;
        case 8:
            goldenPriceLevels();
            break;
        case 9:
            goldenTargets();
            break;
        case 10:
            sectionLevels(GoldenSection);
            break;
        case 11:
            sectionLevels(Percentages);
            break;
        case 12:
            bandLevels();
            break;
        case 16:
            cycleLines();
            break;
        case 17:
            labelledVerticals(fibonacciColumns(x(0), barStep(), m_plot.Right));
            break;
        case 18:
            labelledVerticals(gannColumns(x(0), barStep(), m_plot.Right));
            break;
        case 19:
            speedResistance();
            break;
        case 20:
            gannAngles();
            break;
        case 21:
            add(ShapeRectangle{TRect{x(0), y(0), x(1), y(1)}});
            break;
        case 24:
            add(ShapeText{m_a[0], m_line.NoteText, TextPlace::TopLeft});
            break;
        default:
            break;
        }
        return std::move(m_out);
    }

private:
    int x(int i) const { return m_a[i].x(); }
    int y(int i) const { return m_a[i].y(); }
    // Parts that wait for the third anchor while the line is being placed.
    bool secondStage() const { return !m_frame.Drawing || m_line.PointsPlaced > 1; }
    int barStep() const { return saturatingTrunc(m_layout.barWidth()); }

    // Built in place: moving a temporary variant makes GCC (-O2 with sanitizers) warn that the
    // QString of the text alternative may be read uninitialised.
    template <typename Element> void add(Element&& element) {
        m_out.emplace_back(std::in_place_type<std::decay_t<Element>>,
                           std::forward<Element>(element));
    }
    void segment(QPoint from, QPoint to) { add(ShapeSegment{from, to}); }
    void pen(bool dotted) { add(ShapePenStyle{dotted}); }
    void text(QPoint at, const QString& label, TextPlace place = TextPlace::TopLeft) {
        add(ShapeText{at, label, place});
    }
    void vertical(long long column, int top, int bottom) {
        const int c = static_cast<int>(column);
        segment(QPoint(c, top), QPoint(c, bottom));
    }
    void horizontal(int row) { segment(QPoint(m_plot.Left, row), QPoint(m_plot.Right, row)); }

    // The point of the line y = k·x + c on `row`, moved onto the plot's left or right edge.
    QPoint lineEnd(float k, float c, int row) const {
        // Column where the line meets `row`; if it leaves the plot it is moved onto that edge and
        // the row recomputed on the line: k 1, c 0, Left 10 and row 5 end at (10, 10).
        int column = saturatingTrunc((row - static_cast<double>(c)) / k);
        if (column < m_plot.Left) {
            column = m_plot.Left;
            row = saturatingTrunc(column * static_cast<double>(k) + c);
        }
        if (column > m_plot.Right) {
            column = m_plot.Right;
            row = saturatingTrunc(column * static_cast<double>(k) + c);
        }
        return QPoint(column, row);
    }
    void slopedLine(float k, float c, int top, int bottom) {
        segment(lineEnd(k, c, top), lineEnd(k, c, bottom));
    }
    // The ray from anchor 1 through `through`, ended on `rect`; none when vertical or
    // horizontal.
    void rayTo(QPoint through, const TRect& rect) {
        // A segment is added only when ClipLineToRect reports an end point.
        int ex = 0;
        int ey = 0;
        if (ClipLineToRect(x(0), y(0), through.x(), through.y(), rect, ex, ey))
            segment(m_a[0], QPoint(ex, ey));
    }
    int extentEnd(bool up) const { return up ? m_frame.ExtentTop : m_frame.ExtentBottom; }

    void lineAndChannels() {
        const int kind = m_line.ToolKind;
        // Kinds 5 and 6 add a parallel through anchor 3, and kind 5 also its mirror about the main
        // line; while placing, both wait until more than one anchor is placed.
        const bool parallel = (kind == 5 || kind == 6) && secondStage();
        const bool mirror = kind == 5;
        if (x(0) == x(1)) {
            // The main line spans the frame's extent, while channel lines span only the plot.
            vertical(x(0), m_frame.ExtentTop, m_frame.ExtentBottom);
            if (parallel) {
                vertical(x(2), m_plot.Top, m_plot.Bottom);
                if (mirror)
                    vertical(2LL * x(0) - x(2), m_plot.Top, m_plot.Bottom);
            }
        } else if (y(0) == y(1)) {
            horizontal(y(0));
            if (parallel) {
                horizontal(y(2));
                // The mirror lies as far on the other side: anchor 1 on row 100 and anchor 3 on
                // row 130 put it on row 70.
                if (mirror)
                    horizontal(2 * y(0) - y(2));
            }
        } else {
            // Slope and intercept are kept in single precision, and the channels are computed from
            // them.
            const auto k = static_cast<float>((static_cast<double>(y(1)) - y(0)) /
                                              (static_cast<double>(x(1)) - x(0)));
            const auto c = static_cast<float>(y(0) - x(0) * static_cast<double>(k));
            slopedLine(k, c, m_frame.ExtentTop, m_frame.ExtentBottom);
            if (parallel) {
                const auto c3 = static_cast<float>(y(2) - x(2) * static_cast<double>(k));
                slopedLine(k, c3, m_plot.Top, m_plot.Bottom);
                if (mirror)
                    slopedLine(k, static_cast<float>(2.0 * c - c3), m_plot.Top, m_plot.Bottom);
            }
        }
    }

    // Wings are the direction back to anchor 1 rotated both ways and scaled to about 9 pixels:
    // anchors (0, 0) and (10, 0) give dx −10, dy 0, length 10, and wing ends (2, 4) and (2, −4).
    void arrow() {
        segment(m_a[0], m_a[1]);
        const double dx = x(0) - x(1);
        const double dy = y(0) - y(1);
        const auto length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        // Identical anchors leave just the zero-length segment, with no wings.
        if (!(length > 0))
            return;
        const auto wing = [&](double wx, double wy) {
            return QPoint(Trunc(x(1) + 8 * wx / length), Trunc(y(1) + 8 * wy / length));
        };
        segment(m_a[1], wing(dx + dy / 2, dy - dx / 2));
        segment(m_a[1], wing(dx - dy / 2, dy + dx / 2));
    }

    void ray() {
        // A vertical ray runs to the extent top when anchor 2 is above anchor 1, else to its
        // bottom; a horizontal one runs to the plot edge on anchor 2's side.
        if (x(0) == x(1))
            segment(m_a[0], QPoint(x(0), extentEnd(y(1) < y(0))));
        else if (y(0) == y(1))
            segment(m_a[0], QPoint(x(1) > x(0) ? m_plot.Right : m_plot.Left, y(0)));
        else
            rayTo(m_a[1], m_plot);
    }

    // The box is twice the anchors' offsets on one side of anchor 1, chosen by where anchor 2
    // lies: (100, 100) and (80, 130) give box (80, 100, 120, 160) and end (100, 160).
    void arc() {
        const int x1 = x(0);
        const int y1 = y(0);
        const int a = std::abs(x(1) - x1);
        const int b = std::abs(y(1) - y1);
        ShapeArc shape{TRect{}, m_a[0], QPoint()};
        if (y(1) > y1 && x1 > x(1)) {
            shape.Box = TRect{x1 - a, y1, x1 + a, y1 + 2 * b};
            shape.End = QPoint(x1, y1 + 2 * b);
        } else if (y(1) > y1) {
            shape.Box = TRect{x1, y1 + b, x1 + 2 * a, y1 - b};
            shape.End = QPoint(x1 + 2 * a, y1);
        } else if (x1 > x(1)) {
            shape.Box = TRect{x1 - 2 * a, y1 - b, x1, y1 + b};
            shape.End = QPoint(x1 - 2 * a, y1);
        } else {
            shape.Box = TRect{x1 + a, y1, x1 - a, y1 - 2 * b};
            shape.End = QPoint(x1, y1 - 2 * b);
        }
        add(std::move(shape));
    }

    // A level line with its label, when its row is visible.
    void level(double price, double percent, TextPlace place = TextPlace::PlotRight) {
        // Rows on or beyond the visible bounds are dropped, so a level exactly on the frame edge
        // is not drawn; labels are made only when drawing.
        const auto row = m_layout.levelRow(price);
        if (!row || *row <= m_frame.VisibleTop || *row >= m_frame.VisibleBottom)
            return;
        horizontal(*row);
        if (m_frame.Drawing)
            text(QPoint(m_plot.Right, *row), levelLabel(percent, price), place);
    }
    void rowLabel(int row, const QString& label) {
        if (m_frame.Drawing)
            text(QPoint(m_plot.Right, row), label, TextPlace::PlotRight);
    }

    // Levels lie at base × (1 ± r), taken from anchor 2's row alone, up to twelve of them: base 10
    // and r 0.618 give 16.18 labelled 161.8% and 3.82 labelled 38.2%.
    void goldenPriceLevels() {
        horizontal(y(1));
        pen(true);
        const double base = m_layout.levelPrice(y(1));
        rowLabel(y(1), baseLabel(base));
        const TextPlace place =
            m_frame.LevelLabelsLeft ? TextPlace::PlotLeft : TextPlace::PlotRight;
        for (const float r : GoldenRatios) {
            level((1.0 + r) * base, (1.0 + r) * 100.0, place);
            level((1.0 - r) * base, (1.0 - r) * 100.0, place);
        }
        pen(false);
    }

    // Levels stand off anchor 3 by fractions of the move from anchor 1 to anchor 2: prices 10, 15
    // and 12 put the 61.8% level at 12 + 5 × 0.618 = 15.09.
    void goldenTargets() {
        segment(m_a[0], m_a[1]);
        if (!secondStage())
            return;
        // The connecting segment from anchor 2 to anchor 3 is drawn but never hit-tested.
        if (m_frame.Drawing)
            segment(m_a[1], m_a[2]);
        horizontal(y(2));
        const double p1 = m_layout.levelPrice(y(0));
        const double p2 = m_layout.levelPrice(y(1));
        const double p3 = m_layout.levelPrice(y(2));
        rowLabel(y(2), baseLabel(p3));
        pen(true);
        for (const float r : GoldenRatios)
            level(p3 + (p2 - p1) * r, r * 100.0);
        pen(false);
    }

    // Horizontals at both anchors with their labels, then the pen dotted for the levels.
    std::pair<double, double> moveLevelsStart() {
        horizontal(y(0));
        horizontal(y(1));
        const double p1 = m_layout.levelPrice(y(0));
        const double p2 = m_layout.levelPrice(y(1));
        rowLabel(y(0), baseLabel(p1));
        // Anchor 2's label reads as the 100% level.
        rowLabel(y(1), QStringLiteral("100.0% ") + fixed(p2, 6, 3));
        pen(true);
        return {p1, p2};
    }

    // Prices 10 and 20 with ratio 0.382 place a level at 13.82 labelled 38.2%.
    template <size_t N> void sectionLevels(const std::array<float, N>& ratios) {
        const auto [p1, p2] = moveLevelsStart();
        for (const float g : ratios)
            level(p1 + (p2 - p1) * g, g * 100.0);
        pen(false);
    }

    void bandLevels() {
        const auto [p1, p2] = moveLevelsStart();
        // Prices 10 and 18: i = 3 gives 10 + 8 × 0.375 = 13, labelled 37.5%.
        for (int i = 1; i <= Eighths; ++i)
            level(p1 + (p2 - p1) * (i * static_cast<double>(Eighth)), i * 12.5);
        pen(false);
    }

    void cycleLines() {
        // Verticals repeat every |dx| pixels from the left anchor up to, but not including, the
        // plot's right edge; a zero period draws one line instead of looping forever.
        const long long period = std::llabs(static_cast<long long>(x(1)) - x(0));
        if (period == 0) {
            vertical(x(0), m_frame.ExtentTop, m_frame.ExtentBottom);
            return;
        }
        for (long long column = std::min(x(0), x(1)); column < m_plot.Right; column += period)
            vertical(column, m_frame.ExtentTop, m_frame.ExtentBottom);
    }

    void labelledVerticals(const std::vector<LabelledColumn>& columns) {
        for (const auto& column : columns) {
            // Labels sit 2 pixels right of each column, at the extent top, and only when drawing.
            vertical(column.X, m_frame.ExtentTop, m_frame.ExtentBottom);
            if (m_frame.Drawing)
                text(QPoint(static_cast<int>(column.X) + 2, m_frame.ExtentTop),
                     QString::number(column.Label));
        }
    }

    void speedResistance() {
        // Nothing is built unless anchor 2 lies right of anchor 1.
        if (x(1) <= x(0))
            return;
        pen(true);
        // Integer division truncates toward zero: a rise of −100 gives −33, so the dotted rays
        // pass 33 and 66 pixels up on anchor 2's column.
        const int third = (y(1) - y(0)) / 3;
        const QPoint oneThird(x(1), y(0) + third);
        const QPoint twoThirds(x(1), y(0) + 2 * third);
        text(oneThird, QStringLiteral("3:1"));
        rayTo(oneThird, m_frame.ClipRect);
        text(twoThirds, QStringLiteral("3:2"));
        rayTo(twoThirds, m_frame.ClipRect);
        pen(false);
        rayTo(m_a[1], m_frame.ClipRect);
    }

    void gannAngles() {
        if (x(1) <= x(0))
            return;
        pen(false);
        // The solid frame comes first: a vertical from anchor 1 toward anchor 2's side, a
        // horizontal to the plot's right edge, and the ray through anchor 2.
        segment(m_a[0], QPoint(x(0), extentEnd(y(1) < y(0))));
        segment(m_a[0], QPoint(m_plot.Right, y(0)));
        rayTo(m_a[1], m_frame.ClipRect);
        pen(true);
        // Dotted rays pass anchor 2's column at 1/n of the vertical offset: anchors (0, 0) and
        // (80, −80) give rows −40, −26, −20 and −10.
        for (const int n : GannFractions) {
            const QPoint through(x(1), y(0) + (y(1) - y(0)) / n);
            text(through, QStringLiteral("%1:1").arg(n));
            rayTo(through, m_frame.ClipRect);
        }
        // Then the same fractions of the horizontal offset, on anchor 2's row.
        for (const int n : GannFractions) {
            const QPoint through(x(0) + (x(1) - x(0)) / n, y(1));
            text(through, QStringLiteral("%1:1").arg(n));
            rayTo(through, m_frame.ClipRect);
        }
    }

    const XXLine& m_line;
    const LineLayout& m_layout;
    const ShapeFrame& m_frame;
    const TRect m_plot;
    std::array<QPoint, 3> m_a;
    std::vector<ShapeElement> m_out;
};

} // namespace

QString XXLine::toolCaption(int kind) {
    if (kind < 1 || kind > LastToolKind)
        return {};
    return QString::fromUtf16(Tools[static_cast<size_t>(kind - 1)].Caption);
}

int XXLine::toolAnchors(int kind) {
    if (kind < 1 || kind > LastToolKind)
        return 0;
    return Tools[static_cast<size_t>(kind - 1)].Anchors;
}

// Kinds outside 1..24 need no anchors, so they always pass and then build nothing.
bool bodyAnchorsKnown(const XXLine& line, const AnchorPixels& anchors) {
    const int needed = XXLine::toolAnchors(line.ToolKind);
    for (int i = 0; i < needed; ++i) {
        if (!anchors[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

std::vector<ShapeElement> buildShape(const XXLine& line, const AnchorPixels& anchors,
                                     const LineLayout& layout, const ShapeFrame& frame) {
    return ShapeBuilder(line, anchors, layout, frame).build();
}
