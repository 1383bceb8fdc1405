#pragma once

#include <span>

#include <QImage>
#include <QLatin1String>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/colour.h"
#include "platform/rect.h"

// Drawing surface with the rules of the classic desktop canvas the chart drawing was designed
// on. Coordinates are pixels, y grows downward.
//
// Rules every implementation keeps:
// - a 1-pixel line paints its start point and never its end point, in every direction; a
//   zero-length line paints nothing;
// - FillRect, Rectangle, FrameRect, Ellipse and StretchDraw cover the columns Left..Right-1 and
//   the rows Top..Bottom-1; when Top > Bottom they cover the rows Bottom+1..Top (and likewise
//   Right+1..Left when Left > Right);
// - text is placed by its top-left corner, on the brush colour when the brush is solid and
//   without background when it is clear;
// - setting the brush colour makes a clear brush solid;
// - pixels outside the surface are ignored when written.

// Pen styles in the classic order; the dashes of a 1-pixel pen are 18-6, dot 3-3, dash-dot
// 9-6-3-6 and dash-dot-dot 9-3-3-3-3-3 pixels.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot };
// How the pen combines with the pixels: it replaces them.
enum class TPenMode { pmCopy };
// A solid brush fills; a clear one leaves the background.
enum class TBrushStyle { bsSolid, bsClear };

// Face and size of the user interface font; the face covers Chinese text.
inline constexpr QLatin1String DefaultFontName{"WenQuanYi Micro Hei"};
inline constexpr int DefaultFontSize = 9; // points
// Pixel density fonts are laid out for, whatever the screen: sizes are given in points.
inline constexpr int FontPixelsPerInch = 96;

// Colour a read outside the surface gives.
inline constexpr TColor InvalidPixel = 0xFFFFFFFFu;

// Pen of the lines and of the outlines of shapes. Widths of 0 and 1 draw 1-pixel lines with the
// styles' dash patterns; wider pens are always solid.
struct TPen {
    TColor Color = Colors::Black;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
    friend bool operator==(const TPen&, const TPen&) = default;
};

// Brush of fills and text backgrounds. Setting its colour makes it solid.
class TBrush {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color) {
        m_color = color;
        m_style = TBrushStyle::bsSolid;
    }
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style) { m_style = style; }
    bool IsClear() const { return m_style == TBrushStyle::bsClear; }

private:
    TColor m_color = Colors::White;
    TBrushStyle m_style = TBrushStyle::bsSolid;
};

// Style flags of a font.
struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

// Font of TextOut and the text measures. Size in points at FontPixelsPerInch.
struct TFont {
    QString Name = QString(DefaultFontName);
    int Size = DefaultFontSize;
    TColor Color = Colors::Black;
    TFontStyles Style;
    friend bool operator==(const TFont&, const TFont&) = default;
};

// The canvas interface the renderer draws through. Holds the pen, brush, font and pen position;
// the implementations paint (RasterCanvas) or record (RecordingCanvas). Not thread-safe.
class ICanvas {
public:
    virtual ~ICanvas() = default;

    // The drawing tools; a change applies to the calls that follow.
    TPen& Pen() { return m_pen; }
    const TPen& Pen() const { return m_pen; }
    TBrush& Brush() { return m_brush; }
    const TBrush& Brush() const { return m_brush; }
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    // Current position of the pen, moved by MoveTo and LineTo.
    QPoint PenPos() const { return m_penPos; }

    // Size of the surface in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // A copy of the whole surface, independent of later drawing.
    virtual QImage Snapshot() const = 0;

    // Moves the pen without drawing; a dash pattern starts again from here.
    virtual void MoveTo(int x, int y) = 0;
    // Line with the pen from the pen position to (x, y), which is not painted.
    virtual void LineTo(int x, int y) = 0;
    // Colour at (x, y); InvalidPixel outside the surface.
    virtual TColor Pixels(int x, int y) const = 0;
    virtual void SetPixels(int x, int y, TColor color) = 0;

    // Fills the rectangle with the brush (nothing when the brush is clear).
    virtual void FillRect(const TRect& rect) = 0;
    // Outline with the pen, inside with the brush.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // A 1-pixel border in the brush colour.
    virtual void FrameRect(const TRect& rect) = 0;
    // Ellipse inside the bounding box: outline with the pen, inside with the brush.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Counter-clockwise arc of the ellipse in the box, from where the ray from the centre through
    // (startX, startY) meets it to where the ray through (endX, endY) does; the whole ellipse when
    // the two rays coincide.
    virtual void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                     int endY) = 0;
    // Closed outline with the pen around an area filled with the brush (even-odd rule).
    virtual void Polygon(std::span<const QPoint> points) = 0;
    // Connected lines through the points; the pen position is left unchanged.
    virtual void Polyline(std::span<const QPoint> points) = 0;

    // Text with its top-left corner at (x, y) in the font colour.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual QSize TextExtent(const QString& text) = 0;
    int TextWidth(const QString& text) { return TextExtent(text).width(); }
    int TextHeight(const QString& text) { return TextExtent(text).height(); }

    // Image with its top-left corner at (x, y), blended by its alpha channel.
    virtual void Draw(int x, int y, const QImage& image) = 0;
    // Image scaled into the rectangle (nearest pixel), mirrored on an axis whose edges are
    // reversed.
    virtual void StretchDraw(const TRect& rect, const QImage& image) = 0;
    // Copies the source rectangle of the image into the destination rectangle, replacing the
    // pixels there (scaled when the sizes differ).
    virtual void CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) = 0;

protected:
    void SetPenPos(int x, int y) { m_penPos = QPoint(x, y); }

private:
    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    QPoint m_penPos;
};

// Pixels [First, Last] (inclusive) a pair of rectangle edges covers under the canvas rule: a..b-1
// when a <= b, b+1..a when a > b. Empty when last < first.
struct CoveredSpan {
    long long First = 0;
    long long Last = -1;
    long long Count() const { return Last - First + 1; }
};
CoveredSpan CoveredRange(int a, int b);

// Pixel height of a point size at FontPixelsPerInch, rounded half up; at least 1.
int FontPixelSize(int points);
