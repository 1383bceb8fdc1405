/*
 * Draws the icon pictures in code rather than loading them from files. painters() is a static list
 * of drawing functions, built on first use. MakeIconImages gives each one a fresh antialiased
 * QPainter on a transparent 16 x 16 premultiplied ARGB image and returns the images in list order,
 * so a picture's index is its position in that list. Every helper draws in the same 0..16
 * coordinate space and sets its own pen and brush before drawing, so one picture never depends on
 * the painter state left by another.
 */
#include "marketdata/icons.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kYellow(255, 210, 0);
const QColor kBlue(30, 90, 255);
const QColor kBrown(150, 90, 30);
const QColor kPurple(160, 60, 200);
const QColor kOrange(255, 140, 0);
const QColor kGrey(128, 128, 128);

using Painter = std::function<void(QPainter&)>;

// The head is a triangle with its tip at (8, 1) and its base on y = 8. The 6-wide shaft fills y
// 8..15 below it. The downward arrow mirrors both parts about y = 8.
void arrow(QPainter& p, const QColor& c, bool up) {
    QPolygonF head;
    QRectF shaft;
    if (up) {
        head << QPointF(8, 1) << QPointF(15, 8) << QPointF(1, 8);
        shaft = QRectF(5, 8, 6, 7);
    } else {
        head << QPointF(8, 15) << QPointF(15, 8) << QPointF(1, 8);
        shaft = QRectF(5, 1, 6, 7);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
    p.drawRect(shaft);
}

// Letters are drawn as strokes so no font is needed.
void stroke(QPainter& p, const QColor& c, const QPainterPath& path) {
    // Round caps and joins keep the 2.2-wide line ends of the letters from looking cut off at this
    // size.
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void letterB(QPainter& p, const QColor& c) {
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(4, 14);
    path.lineTo(9, 14);
    // Lower bowl of the B: from (9, 14) it bulges out to x = 13.5 and comes back to (9, 8), then
    // returns to the stem. The second moveTo starts the upper bowl as a separate subpath that only
    // reaches x = 12.5, so the lower bowl is the wider one.
    path.cubicTo(13.5, 14, 13.5, 8, 9, 8);
    path.lineTo(4, 8);
    path.moveTo(4, 2);
    path.lineTo(8.5, 2);
    path.cubicTo(12.5, 2, 12.5, 8, 8.5, 8);
    stroke(p, c, path);
}

void letterS(QPainter& p, const QColor& c) {
    QPainterPath path;
    path.moveTo(12, 3.5);
    // Three joined curves run from the top right at (12, 3.5) across to the left, back to the
    // right at (12, 11), and end at the lower left.
    path.cubicTo(10, 1.5, 4, 1.5, 4, 5);
    path.cubicTo(4, 8, 12, 7.5, 12, 11);
    path.cubicTo(12, 14.5, 5, 14.5, 3.5, 12.5);
    stroke(p, c, path);
}

void face(QPainter& p, const QColor& c, bool smile) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(4.5, 4.5, 2, 2));
    p.drawEllipse(QRectF(9.5, 4.5, 2, 2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counterclockwise from three o'clock. The smile
    // spans 200° to 340°, the lower part of its ellipse. The frown spans 20° to 160°, the upper
    // part of an ellipse set lower on the face.
    if (smile)
        p.drawArc(QRectF(4, 6, 8, 6), 200 * 16, 140 * 16);
    else
        p.drawArc(QRectF(4, 10, 8, 5), 20 * 16, 140 * 16);
}

void ball(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    // The gradient centre sits up and to the left of the disc centre (8, 8), so the white
    // highlight falls in the upper left and fades to the colour at radius 9.
    QRadialGradient g(QPointF(6, 6), 9);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 14, 14));
}

void hand(QPainter& p, const QColor& c, bool up) {
    p.save();
    // Translating by (16, 16) and then rotating by 180° maps (x, y) to (16 − x, 16 − y), so the
    // same shapes point down. save and restore keep this transform from reaching later drawing.
    if (!up) {
        p.translate(16, 16);
        p.rotate(180);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 7, 10, 8), 2, 2);    // palm
    p.drawRoundedRect(QRectF(6, 1, 3, 8), 1.5, 1.5); // raised finger
    p.restore();
}

void bag(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kBrown);
    p.drawEllipse(QRectF(2, 5, 12, 10));
    p.drawRect(QRectF(6, 2, 4, 4));
    // Three yellow strokes are drawn over the brown body, one vertical and two horizontal.
    p.setPen(QPen(kYellow, 1.5));
    p.drawLine(QPointF(8, 7), QPointF(8, 13));
    p.drawLine(QPointF(6, 9), QPointF(10, 9));
    p.drawLine(QPointF(6, 11), QPointF(10, 11));
}

void star(QPainter& p, const QColor& c) {
    QPolygonF poly;
    // The star has ten vertices that alternate between outer radius 7 and inner radius 3, 36°
    // apart, starting at −90°. With y pointing down, i = 0 gives the top point (8, 1).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? 3.0 : 7.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        poly << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void flag(QPainter& p, const QColor& c) {
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(3, 1), QPointF(3, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(4, 2, 10, 7));
}

void diamond(QPainter& p, const QColor& c) {
    QPolygonF poly;
    poly << QPointF(8, 1) << QPointF(15, 8) << QPointF(8, 15) << QPointF(1, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void mark(QPainter& p, const QColor& c, bool cross) {
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // cross draws two diagonals corner to corner; otherwise a short stroke and a long stroke form
    // a tick.
    if (cross) {
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    } else {
        p.drawLine(QPointF(2, 9), QPointF(6, 13));
        p.drawLine(QPointF(6, 13), QPointF(14, 3));
    }
}

void bell(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kYellow);
    QPainterPath path;
    path.moveTo(3, 12);
    path.cubicTo(5, 10, 3, 2, 8, 2);
    path.cubicTo(13, 2, 11, 10, 13, 12);
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
}

// Order is the public index: 0 red arrow up, 1 green arrow down, 6 letter B, 7 letter S. The 24
// entries match kIconCount, so an entry may be replaced but not inserted or removed without
// shifting every later index.
const QList<Painter>& painters() {
    static const QList<Painter> list = {
        [](QPainter& p) { arrow(p, kRed, true); },
        [](QPainter& p) { arrow(p, kGreen, false); },
        [](QPainter& p) { face(p, kYellow, true); },
        [](QPainter& p) { face(p, kYellow, false); },
        [](QPainter& p) { hand(p, kOrange, true); },
        [](QPainter& p) { hand(p, kOrange, false); },
        [](QPainter& p) { letterB(p, kRed); },
        [](QPainter& p) { letterS(p, kGreen); },
        [](QPainter& p) { ball(p, kRed); },
        [](QPainter& p) { ball(p, kGreen); },
        [](QPainter& p) { ball(p, kBlue); },
        [](QPainter& p) { bag(p); },
        [](QPainter& p) { star(p, kYellow); },
        [](QPainter& p) { star(p, kRed); },
        [](QPainter& p) { flag(p, kRed); },
        [](QPainter& p) { flag(p, kGreen); },
        [](QPainter& p) { diamond(p, kPurple); },
        [](QPainter& p) { diamond(p, kBlue); },
        [](QPainter& p) { mark(p, kGreen, false); },
        [](QPainter& p) { mark(p, kRed, true); },
        [](QPainter& p) { bell(p); },
        [](QPainter& p) { face(p, kGreen, false); },
        [](QPainter& p) { ball(p, kYellow); },
        [](QPainter& p) { diamond(p, kGrey); },
    };
    return list;
}

} // namespace

QList<QImage> MakeIconImages() {
    QList<QImage> images;
    for (const Painter& paint : painters()) {
        QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it is cleared to transparent before any
        // shape is drawn.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        // The painter is ended before the image is appended, so the stored copy holds the finished
        // picture and no painter is still active on it.
        p.end();
        images.append(image);
    }
    return images;
}
