#pragma once

#include <map>
#include <utility>

#include <QStringList>

#include "platform/canvas.h"

// Canvas for renderer tests: paints nothing but logs every drawing call as one line of text
// with the pen, brush or font it used, and measures text with fixed metrics. Pixels written
// are kept so that reads see them; others read as the background colour.
//
// Log lines (colours as $BBGGRR):
//   MoveTo(x,y)                         LineTo(x0,y0-x1,y1) pen=$C,w,style
//   SetPixels(x,y,$C)                   FillRect(l,t,r,b) brush=$C|clear
//   Rectangle(l,t,r,b) pen=... brush=...  FrameRect(l,t,r,b) brush=...
//   Ellipse(l,t,r,b) pen=... brush=...  Arc(l,t,r,b,x3,y3,x4,y4) pen=...
//   Polygon(x,y x,y ...) pen=... brush=...  Polyline(x,y x,y ...) pen=...
//   TextOut(x,y,"text") font=name,size,$C brush=...
//   Draw(x,y,WxH)  StretchDraw(l,t,r,b,WxH)  CopyRect(l,t,r,b,WxH,l,t,r,b)
class RecordingCanvas final : public ICanvas {
public:
    // Every character (code point) is CharWidth pixels wide; every text CharHeight high.
    static constexpr int CharWidth = 6;
    static constexpr int CharHeight = 12;

    explicit RecordingCanvas(int width = 0, int height = 0, TColor background = Colors::Black);

    // The calls so far, one line each, oldest first.
    const QStringList& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    // The background with the pixels written so far.
    QImage Snapshot() const override;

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

    // "$BBGGRR" of a colour, as the log writes it.
    static QString ColorText(TColor color);

private:
    QString penText() const;
    QString brushText() const;
    void add(const QString& line) { m_log.append(line); }

    int m_width;
    int m_height;
    TColor m_background;
    std::map<std::pair<int, int>, TColor> m_pixels;
    QStringList m_log;
};
