/*
 * Implements RasterCanvas over the QImage it is given. One-pixel pens are stepped straight into
 * the 32-bit pixel buffer, with the dash position carried from segment to segment. Fills, frames
 * and copies of opaque images also write rows directly. Wide pens, ellipses, arcs, polygon fills,
 * text and scaled or cross-format images go through a QPainter that starts on first use with
 * antialiasing off. The constructor converts other image formats to 32-bit ones, and the direct
 * writes rely on that. Text widths and laid-out lines are cached per thread, per font and per
 * resolution.
 */
#include "rastercanvas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include <QHash>
#include <QList>
#include <QPen>
#include <QTextLayout>

#include "platform/delphi.h"

namespace {

// Line stepping computes 2*i*minor + major, which can pass 2^63 when both extents approach 2^32.
__extension__ typedef __int128 Int128;

// On and off lengths of the cosmetic dash patterns, in pixels.
constexpr std::array<int, 2> DashPattern{18, 6};
// The on/off runs of these patterns sum to 24, 6, 24 and 24 pixels, and DashTable::on is sized for
// the longest.
constexpr std::array<int, 2> DotPattern{3, 3};
constexpr std::array<int, 4> DashDotPattern{9, 6, 3, 6};
constexpr std::array<int, 6> DashDotDotPattern{9, 3, 3, 3, 3, 3};

// An empty span marks a solid pen.
std::span<const int> patternOf(TPenStyle style) {
    switch (style) {
    case TPenStyle::psDash:
        return DashPattern;
    case TPenStyle::psDot:
        return DotPattern;
    case TPenStyle::psDashDot:
        return DashDotPattern;
    case TPenStyle::psDashDotDot:
        return DashDotDotPattern;
    case TPenStyle::psSolid:
        break;
    }
    return {};
}

// A pattern spelled out pixel by pixel: on[pos] for pos < length.
struct DashTable {
    std::array<bool, 24> on{};
    int length = 1;
};

// A solid pen gets a one-pixel table that is lit, so every phase is on. For comparison, the dot
// pattern yields length 6, with positions 0 to 2 on.
DashTable makeTable(std::span<const int> pattern) {
    DashTable t;
    if (pattern.empty()) {
        t.on[0] = true;
        return t;
    }
    int pos = 0;
    bool on = true;
    for (int run : pattern) {
        for (int i = 0; i < run; ++i)
            t.on[static_cast<size_t>(pos++)] = on;
        on = !on;
    }
    t.length = pos;
    return t;
}

const DashTable& dashTable(TPenStyle style) {
    // The order is psSolid, psDash, psDot, psDashDot, psDashDotDot. The table is indexed by the
    // style's numeric value, so the enumerators must keep that order.
    static const std::array<DashTable, 5> tables = {
        makeTable(patternOf(TPenStyle::psSolid)),      makeTable(patternOf(TPenStyle::psDash)),
        makeTable(patternOf(TPenStyle::psDot)),        makeTable(patternOf(TPenStyle::psDashDot)),
        makeTable(patternOf(TPenStyle::psDashDotDot)),
    };
    return tables[static_cast<size_t>(style)];
}

QRgb toRgb(TColor c) {
    // qRgb sets alpha to 255, so every pixel written through it is opaque.
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Covered pixels of a rectangle as a QRect, or nothing when empty or wider than an int holds.
std::optional<QRect> coveredRect(int left, int top, int right, int bottom) {
    const CoveredSpan cx = CoveredRange(left, right);
    const CoveredSpan cy = CoveredRange(top, bottom);
    if (cx.Count() <= 0 || cy.Count() <= 0 || cx.Count() > INT_MAX || cy.Count() > INT_MAX)
        return std::nullopt;
    return QRect(static_cast<int>(cx.First), static_cast<int>(cy.First),
                 static_cast<int>(cx.Count()), static_cast<int>(cy.Count()));
}

// Parametric angle, in 1/16 degree as QPainter wants it, of the point where the ray from the
// centre of the box (left, top, right, bottom) through (x, y) meets the ellipse inscribed in it.
int arcAngle(int left, int top, int right, int bottom, int x, int y) {
    // Scaling dy by a and dx by b gives the parametric angle t of (a cos t, b sin t), not the
    // geometric one. For example, in the box 0,0,100,50 the point (50,0) gives 90 degrees (1440),
    // and (100,25) gives 0. The dy sign is flipped because image y grows downward.
    const double a = std::fabs((static_cast<double>(right) - left) / 2.0);
    const double b = std::fabs((static_cast<double>(bottom) - top) / 2.0);
    const double dx = x - (static_cast<double>(left) + right) / 2.0;
    const double dy = (static_cast<double>(top) + bottom) / 2.0 - y;
    double deg = std::atan2(dy * a, dx * b) * 180.0 / std::numbers::pi;
    if (deg < 0)
        deg += 360.0;
    return Round(deg * 16.0);
}

} // namespace

// Shaping a text costs far more than drawing its glyphs, and a chart draws the same labels frame
// after frame on canvases made for that frame; so each thread keeps, per font and resolution,
// the width and the laid-out line of the texts drawn. Bounded: a full table starts again.
struct ShapedText {
    int width = 0;
    std::shared_ptr<QTextLayout> layout; // made at the first TextOut
};

struct ShapedTexts {
    static constexpr qsizetype Limit = 4096;
    QHash<QString, ShapedText> texts;
};

namespace {

ShapedTexts& shapedTextsOf(const QFont& font, const QImage& image) {
    // The key combines the font and both logical DPI values, because the same font shapes
    // differently at another resolution.
    thread_local QHash<QString, ShapedTexts> fonts;
    const QString key = font.key() + u'@' + QString::number(image.logicalDpiX()) + u'x' +
                        QString::number(image.logicalDpiY());
    return fonts[key];
}

} // namespace

RasterCanvas::RasterCanvas(QImage& image) : m_image(image) {
    switch (m_image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        // Converts any other format to a 32-bit one, since thinLine, fillArea, SetPixels and
        // Pixels address pixels as QRgb words. A null image is left as it is, and drawing on it
        // does nothing.
        if (!m_image.isNull())
            m_image.convertTo(m_image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
        break;
    }
}

RasterCanvas::~RasterCanvas() {
    // Ending the painter here finishes painting before the canvas goes away.
    if (m_painter)
        m_painter->end();
}

QPainter* RasterCanvas::painter() {
    if (!m_painter) {
        if (m_image.isNull())
            return nullptr;
        // Detaching before begin() gives the image its own pixel data, so QImage copies that share
        // it are not painted on.
        m_image.detach();
        m_painter = std::make_unique<QPainter>();
        // A painter that fails to begin is dropped, and callers skip their drawing when they get
        // nullptr.
        if (!m_painter->begin(&m_image)) {
            m_painter.reset();
            return nullptr;
        }
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return m_painter.get();
}

void RasterCanvas::preparePainter(bool withPen, bool withBrush) {
    QPainter* p = m_painter.get();
    if (withPen) {
        QPen pen(QColor(toRgb(Pen().Color)));
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale. The dash pattern is applied
        // only to such thin pens, so wide pens are always solid.
        pen.setWidth(isThin() ? 0 : Pen().Width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const auto pattern = patternOf(Pen().Style);
        if (isThin() && !pattern.empty()) {
            QList<qreal> dashes;
            for (int v : pattern)
                dashes.append(v);
            pen.setDashPattern(dashes);
        }
        p->setPen(pen);
    } else {
        p->setPen(Qt::NoPen);
    }
    if (withBrush && !Brush().IsClear())
        p->setBrush(QColor(toRgb(Brush().Color())));
    else
        p->setBrush(Qt::NoBrush);
}

void RasterCanvas::syncFont() {
    // m_fontKey holds the TFont last turned into m_qfont, so the QFont, its metrics and the cache
    // table are rebuilt only when the canvas font changes.
    if (m_fontKey && *m_fontKey == Font())
        return;
    const TFont& f = Font();
    QFont font(f.Name);
    font.setPixelSize(FontPixelSize(f.Size));
    font.setBold(f.Style.Bold);
    font.setItalic(f.Style.Italic);
    font.setUnderline(f.Style.Underline);
    font.setStrikeOut(f.Style.StrikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    m_qfont = font;
    m_metrics.emplace(m_qfont, &m_image);
    m_shaped = &shapedTextsOf(m_qfont, m_image);
    m_fontKey = f;
}

ShapedText& RasterCanvas::shaped(const QString& text) {
    syncFont();
    auto it = m_shaped->texts.find(text);
    if (it != m_shaped->texts.end())
        return *it;
    // A full table is emptied outright rather than trimmed, which keeps the per-font memory
    // bounded at Limit entries.
    if (m_shaped->texts.size() >= ShapedTexts::Limit)
        m_shaped->texts.clear();
    // Only the width is measured now; the layout is built the first time TextOut draws this text.
    it = m_shaped->texts.insert(text, ShapedText{m_metrics->horizontalAdvance(text), nullptr});
    return *it;
}

void RasterCanvas::MoveTo(int x, int y) {
    SetPenPos(x, y);
    // A new path starts its dash pattern from the beginning, while consecutive LineTo calls
    // continue it.
    m_dashPhase = 0;
}

void RasterCanvas::LineTo(int x, int y) {
    const QPoint from = PenPos();
    SetPenPos(x, y);
    // Changing pen style restarts the pattern, because the old phase means nothing in a table of a
    // different length.
    if (Pen().Style != m_dashStyle) {
        m_dashStyle = Pen().Style;
        m_dashPhase = 0;
    }
    if (isThin())
        thinLine(from.x(), from.y(), x, y, m_dashPhase);
    else
        wideLine(from.x(), from.y(), x, y);
}

void RasterCanvas::thinLine(int x0, int y0, int x1, int y1, long long& phase) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    if (dx == 0 && dy == 0)
        return;
    // The longer axis advances one pixel per step, and the shorter axis advances by the error term
    // below.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long m0 = xMajor ? x0 : y0;
    const long long n0 = xMajor ? y0 : x0;
    const long long majorExtent = xMajor ? m_image.width() : m_image.height();
    const long long minorExtent = xMajor ? m_image.height() : m_image.width();

    const DashTable& dashes = dashTable(Pen().Style);
    const bool solid = Pen().Style == TPenStyle::psSolid;
    const int plen = dashes.length;
    const long long startPhase = phase;
    // The phase advances by the full length even if clipping draws nothing, so later segments stay
    // aligned with the pattern.
    phase = (phase + major) % plen;

    // Steps i = 0 .. major-1 (the end point is step `major`), clipped to the surface.
    long long iFirst = 0;
    long long iLast = major - 1;
    // Clips the step range to the surface along the major axis. For example, with sMajor > 0 and
    // m0 = -5, iFirst becomes 5, which is the first step at coordinate 0.
    if (sMajor > 0) {
        iFirst = std::max(iFirst, -m0);
        iLast = std::min(iLast, majorExtent - 1 - m0);
    } else {
        iFirst = std::max(iFirst, m0 - (majorExtent - 1));
        iLast = std::min(iLast, m0);
    }
    if (iFirst > iLast)
        return;

    // Minor offset at step i: floor((2*i*minor + major) / (2*major)), i.e. the exact offset
    // rounded with ties moving away from the start.
    const long long twoMajor = 2 * major;
    // Computing the offset and remainder at iFirst directly lets a clipped line start mid-way
    // without stepping through the hidden part.
    const Int128 num = static_cast<Int128>(2) * iFirst * minor + major;
    long long n = n0 + sMinor * static_cast<long long>(num / twoMajor);
    long long r = static_cast<long long>(num % twoMajor);

    QRgb* const base = reinterpret_cast<QRgb*>(m_image.bits());
    // The stride is measured in pixels rather than bytes, so pointer steps along either axis are
    // plain additions.
    const long long stride = m_image.bytesPerLine() / static_cast<long long>(sizeof(QRgb));
    const long long majorStep = xMajor ? sMajor : sMajor * stride;
    const long long minorStep = xMajor ? sMinor * stride : sMinor;
    const long long mFirst = m0 + sMajor * iFirst;
    long long offset = xMajor ? n * stride + mFirst : mFirst * stride + n;
    const QRgb rgb = toRgb(Pen().Color);

    // A solid axis-aligned line has a constant minor coordinate, so it is either entirely off the
    // surface or a straight run of pixel writes.
    if (minor == 0 && solid) {
        if (n < 0 || n >= minorExtent)
            return;
        for (long long i = iFirst; i <= iLast; ++i, offset += majorStep)
            base[offset] = rgb;
        return;
    }
    // The dash position of the first drawn pixel counts the steps that clipping skipped.
    int pos = static_cast<int>((startPhase + iFirst) % plen);
    for (long long i = iFirst; i <= iLast; ++i) {
        // The minor axis is clipped per pixel because the line may enter or leave the surface
        // across that axis at any step.
        if (n >= 0 && n < minorExtent && dashes.on[static_cast<size_t>(pos)])
            base[offset] = rgb;
        offset += majorStep;
        if (++pos == plen)
            pos = 0;
        // r is the numerator remainder modulo 2*major. Each time it wraps, the exact offset has
        // crossed the next half pixel, so the minor coordinate moves one step.
        r += 2 * minor;
        if (r >= twoMajor) {
            r -= twoMajor;
            n += sMinor;
            offset += minorStep;
        }
    }
}

void RasterCanvas::wideLine(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1)
        return;
    if (QPainter* p = painter()) {
        preparePainter(true, false);
        p->drawLine(x0, y0, x1, y1);
    }
}

TColor RasterCanvas::Pixels(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return InvalidPixel;
    QRgb v = reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x];
    // Premultiplied pixels are unpremultiplied first, so the returned colour does not depend on
    // the pixel's alpha.
    if (m_image.format() == QImage::Format_ARGB32_Premultiplied)
        v = qUnpremultiply(v);
    return RgbColor(qRed(v), qGreen(v), qBlue(v));
}

void RasterCanvas::SetPixels(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = toRgb(color);
}

// Coordinates are inclusive and clipped to the surface. They are long long so callers can pass x +
// width - 1 without int overflow.
void RasterCanvas::fillArea(long long x0, long long y0, long long x1, long long y1, TColor color) {
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min(x1, static_cast<long long>(m_image.width()) - 1);
    y1 = std::min(y1, static_cast<long long>(m_image.height()) - 1);
    if (x0 > x1 || y0 > y1)
        return;
    const QRgb rgb = toRgb(color);
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    // The first row pixel by pixel, the others copied from it: a copy runs at memory speed.
    QRgb* first = reinterpret_cast<QRgb*>(bits + y0 * stride) + x0;
    const size_t count = static_cast<size_t>(x1 - x0 + 1);
    std::fill(first, first + count, rgb);
    for (long long y = y0 + 1; y <= y1; ++y)
        std::memcpy(reinterpret_cast<QRgb*>(bits + y * stride) + x0, first, count * sizeof(QRgb));
}

void RasterCanvas::FillRect(const TRect& rect) {
    if (Brush().IsClear())
        return;
    const CoveredSpan cx = CoveredRange(rect.Left, rect.Right);
    const CoveredSpan cy = CoveredRange(rect.Top, rect.Bottom);
    fillArea(cx.First, cy.First, cx.Last, cy.Last, Brush().Color());
}

// One phase runs around all four sides, clockwise from the top-left. Each side leaves out its end
// point, which the next side starts on, so every corner is drawn once.
void RasterCanvas::thinFrame(int left, int top, int right, int bottom) {
    long long phase = 0;
    // A zero-size frame would draw nothing through thinLine, because zero-length lines are
    // skipped, so its single pixel is set directly.
    if (left == right && top == bottom) {
        SetPixels(left, top, Pen().Color);
        return;
    }
    thinLine(left, top, right, top, phase);
    thinLine(right, top, right, bottom, phase);
    thinLine(right, bottom, left, bottom, phase);
    thinLine(left, bottom, left, top, phase);
}

void RasterCanvas::Rectangle(int left, int top, int right, int bottom) {
    const CoveredSpan cx = CoveredRange(left, right);
    const CoveredSpan cy = CoveredRange(top, bottom);
    if (cx.Count() <= 0 || cy.Count() <= 0)
        return;
    // The fill is inset one pixel on every side, leaving the border to the pen.
    if (!Brush().IsClear())
        fillArea(cx.First + 1, cy.First + 1, cx.Last - 1, cy.Last - 1, Brush().Color());
    // Covered spans of int edges always fit in int.
    const int l = static_cast<int>(cx.First);
    const int t = static_cast<int>(cy.First);
    const int r = static_cast<int>(cx.Last);
    const int b = static_cast<int>(cy.Last);
    if (isThin()) {
        thinFrame(l, t, r, b);
    } else if (QPainter* p = painter()) {
        preparePainter(true, false);
        p->drawLine(l, t, r, t);
        p->drawLine(r, t, r, b);
        p->drawLine(r, b, l, b);
        p->drawLine(l, b, l, t);
    }
}

void RasterCanvas::FrameRect(const TRect& rect) {
    if (Brush().IsClear())
        return;
    const CoveredSpan cx = CoveredRange(rect.Left, rect.Right);
    const CoveredSpan cy = CoveredRange(rect.Top, rect.Bottom);
    if (cx.Count() <= 0 || cy.Count() <= 0)
        return;
    // The border takes the brush colour. It is drawn as four one-pixel strips, and the corner
    // pixels are written twice.
    const TColor c = Brush().Color();
    fillArea(cx.First, cy.First, cx.Last, cy.First, c);
    fillArea(cx.First, cy.Last, cx.Last, cy.Last, c);
    fillArea(cx.First, cy.First, cx.First, cy.Last, c);
    fillArea(cx.Last, cy.First, cx.Last, cy.Last, c);
}

void RasterCanvas::Ellipse(int left, int top, int right, int bottom) {
    const auto box = coveredRect(left, top, right, bottom);
    QPainter* p = box ? painter() : nullptr;
    if (!p)
        return;
    preparePainter(true, true);
    // QPainter's outline spans width + 1 pixels with a 1-pixel pen.
    p->drawEllipse(box->adjusted(0, 0, -1, -1));
}

void RasterCanvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                       int endY) {
    const auto box = coveredRect(left, top, right, bottom);
    QPainter* p = box ? painter() : nullptr;
    if (!p)
        return;
    const QRect r = box->adjusted(0, 0, -1, -1);
    const int start = arcAngle(left, top, right, bottom, startX, startY);
    int span = arcAngle(left, top, right, bottom, endX, endY) - start;
    // The span runs counter-clockwise from start to end. Equal angles give a full 360-degree arc.
    if (span <= 0)
        span += 360 * 16;
    preparePainter(true, false);
    p->drawArc(r, start, span);
}

void RasterCanvas::Polygon(std::span<const QPoint> points) {
    if (points.empty())
        return;
    // The fill is drawn before the outline so the outline stays on top. Fewer than three points
    // enclose no area.
    if (!Brush().IsClear() && points.size() > 2) {
        if (QPainter* p = painter()) {
            preparePainter(false, true);
            p->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
        }
    }
    if (isThin()) {
        long long phase = 0;
        // The last edge closes the polygon back to the first point, and a single phase runs the
        // dash pattern around the whole outline.
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint& a = points[i];
            const QPoint& b = points[(i + 1) % points.size()];
            thinLine(a.x(), a.y(), b.x(), b.y(), phase);
        }
    } else if (QPainter* p = painter()) {
        preparePainter(true, false);
        p->drawPolygon(points.data(), static_cast<int>(points.size()));
    }
}

void RasterCanvas::Polyline(std::span<const QPoint> points) {
    if (points.size() < 2)
        return;
    if (isThin()) {
        // The polyline is left open, and the dash phase continues across its joints.
        long long phase = 0;
        for (size_t i = 1; i < points.size(); ++i)
            thinLine(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), phase);
    } else if (QPainter* p = painter()) {
        preparePainter(true, false);
        p->drawPolyline(points.data(), static_cast<int>(points.size()));
    }
}

QSize RasterCanvas::TextExtent(const QString& text) {
    const int width = shaped(text).width;
    return QSize(width, m_metrics->height());
}

void RasterCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    ShapedText& shape = shaped(text);
    // The background box is the cached text width by the font height, in the brush colour.
    if (!Brush().IsClear())
        fillArea(x, y, static_cast<long long>(x) + shape.width - 1,
                 static_cast<long long>(y) + m_metrics->height() - 1, Brush().Color());
    QPainter* p = painter();
    if (!p)
        return;
    // The pen is set directly rather than through preparePainter, because text takes the font's
    // colour, not the pen's.
    p->setPen(QColor(toRgb(Font().Color)));
    // A laid-out line draws an underline or strike-out across fallback fonts, and places tabs
    // and line breaks, otherwise than drawText does; such text is shaped at every call.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' '; });
    if (m_qfont.underline() || m_qfont.strikeOut() || !plain) {
        if (p->font() != m_qfont)
            p->setFont(m_qfont);
        p->drawText(x, y + m_metrics->ascent(), text);
        return;
    }
    // Built once per cached text, so redrawing the same label only draws the stored line.
    if (!shape.layout) {
        // One line, left to right, as QPainter::drawText lays out a plain string.
        shape.layout = std::make_shared<QTextLayout>(text, m_qfont, &m_image);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        shape.layout->setTextOption(option);
        shape.layout->beginLayout();
        shape.layout->createLine();
        shape.layout->endLayout();
    }
    // The line is drawn with its baseline at y + ascent, where drawText puts it.
    const QTextLine line = shape.layout->lineAt(0);
    // draw() places the line by its top edge, so shifting by the font ascent minus the line ascent
    // puts its baseline where drawText would.
    shape.layout->draw(p, QPointF(x, y + m_metrics->ascent() - line.ascent()));
}

void RasterCanvas::Draw(int x, int y, const QImage& image) {
    if (image.isNull())
        return;
    // An opaque picture on an opaque surface: its rows are copied as they are, which is what
    // QPainter's blend of opaque pixels does, without its generic path.
    if (image.format() == QImage::Format_RGB32 && m_image.format() == QImage::Format_RGB32) {
        // Clips the destination to the surface. row - y and x0 - x then index the matching source
        // pixel; they are positive when x or y lies off the top-left edge.
        const long long x0 = std::max(0LL, static_cast<long long>(x));
        const long long y0 = std::max(0LL, static_cast<long long>(y));
        const long long x1 =
            std::min<long long>(m_image.width(), static_cast<long long>(x) + image.width());
        const long long y1 =
            std::min<long long>(m_image.height(), static_cast<long long>(y) + image.height());
        if (x1 <= x0)
            return;
        const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(QRgb);
        for (long long row = y0; row < y1; ++row)
            std::memcpy(
                reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(row))) + x0,
                reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(row - y))) +
                    (x0 - x),
                bytes);
        return;
    }
    if (QPainter* p = painter())
        p->drawImage(x, y, image);
}

void RasterCanvas::StretchDraw(const TRect& rect, const QImage& image) {
    const auto box = coveredRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (image.isNull() || !box)
        return;
    if (QPainter* p = painter()) {
        const bool flipX = rect.Left > rect.Right;
        const bool flipY = rect.Top > rect.Bottom;
        // A reversed rect (Left > Right or Top > Bottom) mirrors the image along that axis.
        p->drawImage(*box, flipX || flipY ? image.mirrored(flipX, flipY) : image);
    }
}

void RasterCanvas::CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) {
    const auto to = coveredRect(dest.Left, dest.Top, dest.Right, dest.Bottom);
    const auto from =
        coveredRect(sourceRect.Left, sourceRect.Top, sourceRect.Right, sourceRect.Bottom);
    if (source.isNull() || !to || !from)
        return;
    if (QPainter* p = painter()) {
        // Source mode makes the copied pixels, alpha included, replace the destination instead of
        // blending with it. Afterwards SourceOver is set again, which the other painter calls use.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(*to, source, *from);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}
