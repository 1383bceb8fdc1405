#pragma once

#include <functional>
#include <ostream>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QRect>
#include <QString>

#include "platform/colour.h"
#include "platform/rastercanvas.h"
#include "testsupport.h"

// Pixels of a rectangle of the frame that differ from the background.
inline int drawnPixels(const QImage& image, const QRect& area, TColor background) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (FromQColor(image.pixelColor(x, y)) != background)
                ++n;
    return n;
}

// True when `text`, written in `font` and `colour` at (x, y), is what `frame` shows there: the
// pixels of exactly that colour in the text's box are the ones the text alone paints.
inline bool Shows(const QImage& frame, TFont font, TColor colour, int x, int y,
                  const QString& text) {
    QImage alone(frame.size(), QImage::Format_RGB32);
    alone.fill(Qt::black);
    QSize extent;
    {
        RasterCanvas canvas(alone);
        font.Color = colour;
        canvas.Font() = font;
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.TextOut(x, y, text);
        extent = canvas.TextExtent(text);
    }
    const QColor want = ToQColor(colour);
    int inked = 0;
    for (int row = y; row < y + extent.height() && row < frame.height(); ++row) {
        for (int col = x; col < x + extent.width() && col < frame.width(); ++col) {
            const bool ink = alone.pixelColor(col, row) == want;
            inked += ink ? 1 : 0;
            if (ink != (frame.pixelColor(col, row) == want))
                return false;
        }
    }
    return inked > 0;
}
