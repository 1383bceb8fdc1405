/*
 * Implements the test canvas as a call log: each drawing method formats its arguments with the
 * helpers below and appends one line, tagged with the pen, brush or font read from the base canvas
 * at call time. Only SetPixels stores pixels, in a map keyed by (x, y), so Pixels and Snapshot
 * show those writes over the background and ignore every shape, text or image call.
 */
#include "recordingcanvas.h"

namespace {

// A style outside the listed enumerators falls past the switch and logs as an empty name.
QString penStyleName(TPenStyle style) {
    switch (style) {
    case TPenStyle::psSolid:
        return QStringLiteral("psSolid");
    case TPenStyle::psDash:
        return QStringLiteral("psDash");
    case TPenStyle::psDot:
        return QStringLiteral("psDot");
    case TPenStyle::psDashDot:
        return QStringLiteral("psDashDot");
    case TPenStyle::psDashDotDot:
        return QStringLiteral("psDashDotDot");
    }
    return {};
}

QString ints(std::initializer_list<int> values) {
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(u',');
}

// Points are separated by spaces, each as x,y: (1,2) and (3,4) give "1,2 3,4"; an empty span gives
// an empty string.
QString points(std::span<const QPoint> pts) {
    QStringList parts;
    for (const QPoint& p : pts)
        parts.append(ints({p.x(), p.y()}));
    return parts.join(u' ');
}

QString sizeText(const QImage& image) {
    return QString::number(image.width()) + u'x' + QString::number(image.height());
}

QString rectText(const TRect& r) {
    return ints({r.Left, r.Top, r.Right, r.Bottom});
}

} // namespace

RecordingCanvas::RecordingCanvas(int width, int height, TColor background)
    : m_width(width), m_height(height), m_background(background) {}

// Upper-case hex, left-padded with zeros to six digits: 255 gives "$0000FF". rightJustified does
// not truncate, so wider values keep all their digits.
QString RecordingCanvas::ColorText(TColor color) {
    return u'$' + QString::number(color, 16).toUpper().rightJustified(6, u'0');
}

QString RecordingCanvas::penText() const {
    return QStringLiteral("pen=") + ColorText(Pen().Color) + u',' + QString::number(Pen().Width) +
           u',' + penStyleName(Pen().Style);
}

QString RecordingCanvas::brushText() const {
    return QStringLiteral("brush=") +
           (Brush().IsClear() ? QStringLiteral("clear") : ColorText(Brush().Color()));
}

// Builds a fresh image on each call, so later writes never change a returned snapshot; every
// stored position was range-checked in SetPixels.
QImage RecordingCanvas::Snapshot() const {
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(ToQColor(m_background));
    for (const auto& [pos, color] : m_pixels)
        image.setPixelColor(pos.first, pos.second, ToQColor(color));
    return image;
}

void RecordingCanvas::MoveTo(int x, int y) {
    SetPenPos(x, y);
    add(QStringLiteral("MoveTo(") + ints({x, y}) + u')');
}

// The start is read before SetPenPos so the log shows the segment from the previous position:
// MoveTo(1,2) then LineTo(5,6) logs LineTo(1,2-5,6).
void RecordingCanvas::LineTo(int x, int y) {
    const QPoint from = PenPos();
    SetPenPos(x, y);
    add(QStringLiteral("LineTo(") + ints({from.x(), from.y()}) + u'-' + ints({x, y}) + u") " +
        penText());
}

// Off-image reads give InvalidPixel; in-range positions never written give the background.
TColor RecordingCanvas::Pixels(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return InvalidPixel;
    const auto it = m_pixels.find({x, y});
    return it == m_pixels.end() ? m_background : it->second;
}

// The call is logged even for a point outside the image, but only in-range points are stored; a
// repeated write replaces the earlier colour.
void RecordingCanvas::SetPixels(int x, int y, TColor color) {
    add(QStringLiteral("SetPixels(") + ints({x, y}) + u',' + ColorText(color) + u')');
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[{x, y}] = color;
}

// Logs only, so Pixels still reads the background inside the filled area.
void RecordingCanvas::FillRect(const TRect& rect) {
    add(QStringLiteral("FillRect(") + rectText(rect) + u") " + brushText());
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
    add(QStringLiteral("Rectangle(") + ints({left, top, right, bottom}) + u") " + penText() + u' ' +
        brushText());
}

void RecordingCanvas::FrameRect(const TRect& rect) {
    add(QStringLiteral("FrameRect(") + rectText(rect) + u") " + brushText());
}

void RecordingCanvas::Ellipse(int left, int top, int right, int bottom) {
    add(QStringLiteral("Ellipse(") + ints({left, top, right, bottom}) + u") " + penText() + u' ' +
        brushText());
}

void RecordingCanvas::Arc(int left, int top, int right, int bottom, int startX, int startY,
                          int endX, int endY) {
    add(QStringLiteral("Arc(") + ints({left, top, right, bottom, startX, startY, endX, endY}) +
        u") " + penText());
}

void RecordingCanvas::Polygon(std::span<const QPoint> pts) {
    add(QStringLiteral("Polygon(") + points(pts) + u") " + penText() + u' ' + brushText());
}

void RecordingCanvas::Polyline(std::span<const QPoint> pts) {
    add(QStringLiteral("Polyline(") + points(pts) + u") " + penText());
}

void RecordingCanvas::TextOut(int x, int y, const QString& text) {
    add(QStringLiteral("TextOut(") + ints({x, y}) + QStringLiteral(",\"") + text +
        QStringLiteral("\") font=") + Font().Name + u',' + QString::number(Font().Size) + u',' +
        ColorText(Font().Color) + u' ' + brushText());
}

QSize RecordingCanvas::TextExtent(const QString& text) {
    // Counts code points, not UTF-16 units, so a surrogate pair is one character: "ab" plus one
    // emoji measures 18x12, an empty string 0x12. Measuring is not logged.
    const auto chars = static_cast<int>(text.toUcs4().size());
    return QSize(chars * CharWidth, CharHeight);
}

void RecordingCanvas::Draw(int x, int y, const QImage& image) {
    add(QStringLiteral("Draw(") + ints({x, y}) + u',' + sizeText(image) + u')');
}

void RecordingCanvas::StretchDraw(const TRect& rect, const QImage& image) {
    add(QStringLiteral("StretchDraw(") + rectText(rect) + u',' + sizeText(image) + u')');
}

void RecordingCanvas::CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) {
    add(QStringLiteral("CopyRect(") + rectText(dest) + u',' + sizeText(source) + u',' +
        rectText(sourceRect) + u')');
}
