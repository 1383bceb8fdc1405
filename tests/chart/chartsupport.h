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

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Runs the event loop until `done` holds or `ms` pass; returns whether it held.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Pixels of a rectangle of the frame that differ from the background.
inline int drawnPixels(const QImage& image, const QRect& area, TColor background) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (FromQColor(image.pixelColor(x, y)) != background)
                ++n;
    return n;
}
