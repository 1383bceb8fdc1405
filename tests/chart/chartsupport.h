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
