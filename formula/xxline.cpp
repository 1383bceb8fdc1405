// Drawn lines: drawing onto a canvas and hit testing a chart point.
#include "formula/xxline.h"

#include <algorithm>
#include <climits>
#include <variant>

#include "formula/primitives.h"
#include "formula/tgs.h"
#include "formula/xxline_geometry.h"
#include "platform/canvas.h"

namespace {

// Distance below which a point is on a stroke.
constexpr float NearDistance = 4.0F;

// Ordinals 1 to 4 pick the dashed and dotted styles; 0, negatives and anything above 4 draw solid.
TPenStyle penStyleOf(int ordinal) {
    switch (ordinal) {
    case 1:
        return TPenStyle::psDash;
    case 2:
        return TPenStyle::psDot;
    case 3:
        return TPenStyle::psDashDot;
    case 4:
        return TPenStyle::psDashDotDot;
    default:
        return TPenStyle::psSolid;
    }
}

// Open interval in either order: strictlyBetween(5, 10, 2) holds, but a value equal to either
// bound does not.
bool strictlyBetween(int value, int a, int b) {
    return std::min(a, b) < value && value < std::max(a, b);
}

// Replays a shape onto a canvas whose row 0 is chart row `top`.
class ShapePainter {
public:
    ShapePainter(ICanvas& canvas, const TRect& plot, int top)
        : m_canvas(canvas), m_plot(plot), m_top(top) {}

    void operator()(const ShapeSegment& s) {
        m_canvas.MoveTo(s.From.x(), row(s.From.y()));
        m_canvas.LineTo(s.To.x(), row(s.To.y()));
    }
    // Only the style changes; the colour and width set by DrawShape stay, and the style taken from
    // PenStyle is not brought back afterwards.
    void operator()(const ShapePenStyle& s) {
        m_canvas.Pen().Style = s.Dotted ? TPenStyle::psDot : TPenStyle::psSolid;
    }
    void operator()(const ShapeText& s) {
        if (s.Place == TextPlace::TopLeft) {
            m_canvas.TextOut(s.Point.x(), row(s.Point.y()), s.Text);
            return;
        }
        // A level label stands on its line.
        const int top = s.Point.y() - m_canvas.TextHeight(QStringLiteral("H")) - 1;
        // PlotLeft labels start 2 pixels inside the plot; the others are right-aligned so their
        // text ends at the plot's right edge.
        const int left = s.Place == TextPlace::PlotLeft ? m_plot.Left + 2
                                                        : m_plot.Right - m_canvas.TextWidth(s.Text);
        m_canvas.TextOut(left, row(top), s.Text);
    }
    void operator()(const ShapeArc& s) {
        m_canvas.Arc(s.Box.Left, row(s.Box.Top), s.Box.Right, row(s.Box.Bottom), s.Start.x(),
                     row(s.Start.y()), s.End.x(), row(s.End.y()));
    }
    void operator()(const ShapeRectangle& s) {
        m_canvas.Rectangle(s.Box.Left, row(s.Box.Top), s.Box.Right, row(s.Box.Bottom));
    }

private:
    // Canvas row of a chart row. Line ends far off the plot hold saturated rows, which stay
    // saturated here rather than wrapping round.
    int row(int chartRow) const {
        // Subtracting in 64 bits and then clamping keeps a row of INT_MIN with a top of 100 at
        // INT_MIN instead of wrapping round.
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(chartRow) - m_top,
                                                      INT_MIN, INT_MAX));
    }

    ICanvas& m_canvas;
    // A reference: the layout holding this rectangle must outlive the painter.
    const TRect& m_plot;
    int m_top;
};

} // namespace

void XXLine::DrawShape(const TGS* pane, ICanvas& canvas, int mode, int canvasTop) const {
    if (pane == nullptr)
        return;
    const auto layout = LineLayout::fromPane(*pane);
    if (!layout)
        return;
    const AnchorPixels anchors = convertAnchors(*this, *layout);
    // Selection marks go first, in white, so the body lies over them; their rows shift by
    // canvasTop because anchors are chart rows.
    if (IsSelected) {
        canvas.Brush().SetColor(Colors::White);
        canvas.Pen().Color = Colors::White;
        canvas.Pen().Style = TPenStyle::psSolid;
        // While drawing, PointCount 3 gives three marks, 2 or anything above 3 gives two, and
        // anything lower gives one.
        for (int i = 0; i < markedAnchors(PointCount, true); ++i) {
            if (const auto& anchor = anchors[static_cast<size_t>(i)]) {
                TRect mark = anchorMark(*anchor);
                mark.Top -= canvasTop;
                mark.Bottom -= canvasTop;
                canvas.Rectangle(mark);
            }
        }
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Pen().Color = PenColor;
    canvas.Pen().Style = penStyleOf(PenStyle);
    canvas.Pen().Width = PenWidth;
    canvas.Font().Color = PenColor;
    // Only the font size is saved and restored; the pen and brush changes stay on the canvas.
    const int fontSize = canvas.Font().Size;
    canvas.Font().Size = FontSize;
    if (bodyAnchorsKnown(*this, anchors)) {
        const auto frame = ShapeFrame::forDrawing(*layout, mode, canvasTop, canvas.Height());
        ShapePainter painter(canvas, layout->plot(), canvasTop);
        // Elements are replayed in order, so each pen-style element affects the elements after it.
        for (const ShapeElement& element : buildShape(*this, anchors, *layout, frame))
            std::visit(painter, element);
    }
    canvas.Font().Size = fontSize;
}

// Marks are tested first; with overlapping marks the last matching anchor wins, so a point in the
// marks of anchors 1 and 2 returns 2.
int XXLine::HitTest(const TGS& pane, int x, int y) const {
    const auto layout = LineLayout::fromPane(pane);
    if (!layout)
        return -1;
    const AnchorPixels anchors = convertAnchors(*this, *layout);
    int result = -1;
    for (int i = 0; i < markedAnchors(PointCount, false); ++i) {
        const auto& anchor = anchors[static_cast<size_t>(i)];
        if (anchor && PtInRect(anchorMark(*anchor), x, y))
            result = i + 1;
    }
    if (result != -1 || !bodyAnchorsKnown(*this, anchors))
        return result;

    const QPoint a1 = anchors[0].value_or(QPoint());
    const QPoint a2 = anchors[1].value_or(QPoint());
    bool hit = false;
    switch (ToolKind) {
    // Arcs and rectangles hit anywhere strictly inside the box spanned by their two anchors, not
    // only on the outline.
    case 7:
    case 21:
        hit = strictlyBetween(x, a1.x(), a2.x()) && strictlyBetween(y, a1.y(), a2.y());
        break;
    case 24: {
        // A note covers a square from its anchor whose side is FontSize times its UTF-8 byte
        // count: size 8 and "abc" give 24 pixels.
        const long long size = static_cast<long long>(FontSize) * NoteText.toUtf8().size();
        hit = a1.x() < x && x < a1.x() + size && a1.y() < y && y < a1.y() + size;
        break;
    }
    default:
        // Other kinds use the hit-test frame, which includes parts waiting for the third anchor
        // and makes no texts; only segments within NearDistance pixels count.
        for (const ShapeElement& element :
             buildShape(*this, anchors, *layout, ShapeFrame::forHitTest(*layout))) {
            const auto* s = std::get_if<ShapeSegment>(&element);
            if (s != nullptr && PointSegmentDistance(s->From.x(), s->From.y(), s->To.x(), s->To.y(),
                                                     x, y) < NearDistance) {
                hit = true;
                break;
            }
        }
        break;
    }
    return hit ? 4 : -1;
}
