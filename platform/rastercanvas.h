#pragma once

#include <memory>
#include <optional>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/canvas.h"

struct ShapedText;
struct ShapedTexts;

// Canvas that paints into a QImage. Lines of 1-pixel pens, rectangles, fills and pixels are
// rasterised here by the classic rules (see canvas.h); text, ellipses, arcs, polygon areas, wide
// pens and images go through a QPainter with antialiasing off.
//
// Lines use the integer (Bresenham) algorithm stepped from the start point: on an exact tie the
// minor coordinate advances (the classic rule of moving diagonally when the decision term is
// zero). Dash patterns run along the line in pixels of its major axis and carry on across
// consecutive LineTo calls; MoveTo and a change of pen style start them again.
class RasterCanvas final : public ICanvas {
public:
    // Paints into `image`, which must outlive the canvas and must not be painted by another
    // QPainter meanwhile. An image not in a 32-bit RGB format is converted in place.
    explicit RasterCanvas(QImage& image);
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    // The image drawn into.
    QImage& Image() { return m_image; }

    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    QImage Snapshot() const override { return m_image.copy(); }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    TColor Pixels(int x, int y) const override;
    void SetPixels(int x, int y, TColor color) override;

    void FillRect(const TRect& rect) override;
    using ICanvas::Rectangle;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FrameRect(const TRect& rect) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
             int endY) override;
    void Polygon(std::span<const QPoint> points) override;
    void Polyline(std::span<const QPoint> points) override;

    void TextOut(int x, int y, const QString& text) override;
    QSize TextExtent(const QString& text) override;

    void Draw(int x, int y, const QImage& image) override;
    void StretchDraw(const TRect& rect, const QImage& image) override;
    void CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) override;

private:
    bool isThin() const { return Pen().Width <= 1; }
    // A 1-pixel line without its end point; `phase` is the dash position, advanced by the
    // line's length.
    void thinLine(int x0, int y0, int x1, int y1, long long& phase);
    void wideLine(int x0, int y0, int x1, int y1);
    // Solid fill of the covered pixels [x0, x1] x [y0, y1] (inclusive), clipped.
    void fillArea(long long x0, long long y0, long long x1, long long y1, TColor color);
    // The 1-pixel outline of a covered rectangle, dash pattern from its top-left corner.
    void thinFrame(int left, int top, int right, int bottom);
    QPainter* painter();
    // Sets the painter's pen from the canvas pen (or none) and its brush from the canvas brush
    // (or none).
    void preparePainter(bool withPen, bool withBrush);
    void syncFont();
    // The current font's shaped text for `text`, kept across canvases (see rastercanvas.cpp).
    ShapedText& shaped(const QString& text);

    QImage& m_image;
    std::unique_ptr<QPainter> m_painter;
    long long m_dashPhase = 0;
    TPenStyle m_dashStyle = TPenStyle::psSolid;
    std::optional<TFont> m_fontKey;
    QFont m_qfont;
    std::optional<QFontMetrics> m_metrics;
    // Shaped texts of the current font on this image's resolution, owned by the thread's cache.
    ShapedTexts* m_shaped = nullptr;
};
