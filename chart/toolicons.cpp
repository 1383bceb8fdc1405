// The palette's own icons: strokes on a 16 x 16 grid, dark ink with gold and signal accents.
#include "chart/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor kInk(0x1E, 0x3A, 0x5F);
const QColor kGold(0xC8, 0x90, 0x1E);
const QColor kRise(0xD0, 0x30, 0x30);
const QColor kFall(0x20, 0x90, 0x50);

void pen(QPainter& p, const QColor& c, double width = 1.2, Qt::PenStyle style = Qt::SolidLine) {
    p.setPen(QPen(c, width, style, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void dot(QPainter& p, QPointF at, const QColor& c = kGold) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(at, 1.8, 1.8);
    p.setBrush(Qt::NoBrush);
}

void levels(QPainter& p, std::initializer_list<double> rows, double bold) {
    for (const double y : rows) {
        // On pixel centres, so thin levels stay crisp.
        pen(p, y == bold ? kGold : kInk, 1.0);
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    }
}

void verticals(QPainter& p, std::initializer_list<double> columns) {
    pen(p, kInk, 1.0);
    for (const double x : columns)
        p.drawLine(QPointF(x, 2), QPointF(x, 14));
    dot(p, QPointF(*columns.begin(), 14));
}

void fan(QPainter& p, std::initializer_list<QPointF> ends) {
    const QPointF origin(2, 14);
    for (const QPointF& end : ends) {
        pen(p, end == *ends.begin() ? kGold : kInk, 1.0);
        p.drawLine(origin, end);
    }
    dot(p, origin);
}

void drawIcon(QPainter& p, int index) {
    switch (index) {
    case 0: { // select: a pointer
        QPolygonF arrow{{4, 2},       {4, 13},    {6.8, 10.4}, {8.8, 14.5},
                        {10.6, 13.6}, {8.6, 9.6}, {12, 9.6}};
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        break;
    }
    case 1: // segment
        pen(p, kInk, 1.4);
        p.drawLine(QPointF(3, 12), QPointF(13, 4));
        dot(p, QPointF(3, 12));
        dot(p, QPointF(13, 4));
        break;
    case 2: // line through two points, edge to edge
        pen(p, kInk, 1.4);
        p.drawLine(QPointF(0, 15), QPointF(16, 1));
        dot(p, QPointF(5, 10.6));
        dot(p, QPointF(11, 5.4));
        break;
    case 3: // arrow
        pen(p, kInk, 1.4);
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.drawLine(QPointF(13, 3), QPointF(8, 4));
        p.drawLine(QPointF(13, 3), QPointF(12, 8));
        break;
    case 4: // ray
        pen(p, kInk, 1.4);
        p.drawLine(QPointF(3, 12), QPointF(16, 2));
        dot(p, QPointF(3, 12));
        break;
    case 5: // price channel: a line, its parallel and the mirror
        pen(p, kInk, 1.0);
        p.drawLine(QPointF(1, 8), QPointF(15, 2));
        p.drawLine(QPointF(1, 14), QPointF(15, 8));
        pen(p, kGold, 1.3);
        p.drawLine(QPointF(1, 11), QPointF(15, 5));
        break;
    case 6: // parallel lines
        pen(p, kInk, 1.3);
        p.drawLine(QPointF(1, 9), QPointF(15, 3));
        p.drawLine(QPointF(1, 14), QPointF(15, 8));
        break;
    case 7: // arc
        pen(p, kInk, 1.4);
        p.drawArc(QRectF(2, 4, 12, 18), 0, 180 * 16);
        dot(p, QPointF(2, 13));
        break;
    case 8: // golden price levels around a base
        levels(p, {2.5, 5.5, 8.5, 10.5, 13.5}, 8.5);
        break;
    case 9: // golden targets: a move, its retracement and the projected levels
        levels(p, {2.5, 4.5}, 0);
        pen(p, kGold, 1.4);
        p.drawPolyline(QPolygonF{{2, 14}, {7, 7}, {10, 11}});
        pen(p, kInk, 1.0);
        p.drawLine(QPointF(10, 11), QPointF(15, 11));
        break;
    case 10: // golden section
        levels(p, {1.5, 5.5, 8.5, 10.5, 14.5}, 8.5);
        pen(p, kGold, 1.0, Qt::DotLine);
        p.drawLine(QPointF(3, 14), QPointF(13, 2));
        break;
    case 11: // percentage lines
        levels(p, {2.5, 6.5, 9.5, 13.5}, 6.5);
        break;
    case 12: // eighths of a move
        levels(p, {1.5, 3.5, 5.5, 7.5, 9.5, 11.5, 13.5}, 7.5);
        break;
    case 13: // regression band, its extension and the regression line
    case 14:
    case 15: {
        const double end = index == 14 ? 15 : 10;
        pen(p, kGold, 1.3);
        p.drawLine(QPointF(1, 12), QPointF(end, 12 - (end - 1) / 2));
        if (index != 15) {
            pen(p, kInk, 1.0, Qt::DashLine);
            p.drawLine(QPointF(1, 9), QPointF(end, 9 - (end - 1) / 2));
            p.drawLine(QPointF(1, 15), QPointF(end, 15 - (end - 1) / 2));
        }
        break;
    }
    case 16: // cycle lines
        verticals(p, {2.5, 6.5, 10.5, 14.5});
        break;
    case 17: // Fibonacci verticals
        verticals(p, {2.5, 3.5, 5.5, 8.5, 13.5});
        break;
    case 18: // Gann time series
        verticals(p, {2.5, 5.5, 8.5, 10.5, 12.5, 14.5});
        break;
    case 19: // speed-resistance lines
        fan(p, {{15, 2}, {15, 6}, {15, 10}});
        break;
    case 20: // Gann angle fan with its axes
        pen(p, kInk, 1.0);
        p.drawLine(QPointF(2, 14), QPointF(2, 1));
        p.drawLine(QPointF(2, 14), QPointF(15, 14));
        fan(p, {{14, 2}, {8, 1}, {15, 5}, {15, 9}, {5, 1}});
        break;
    case 21: // rectangle
        pen(p, kInk, 1.3);
        p.drawRect(QRectF(2.5, 4.5, 11, 8));
        dot(p, QPointF(2.5, 4.5));
        dot(p, QPointF(13.5, 12.5));
        break;
    case 22: // rise mark
        p.setPen(Qt::NoPen);
        p.setBrush(kRise);
        p.drawPolygon(QPolygonF{{8, 2}, {14, 12}, {2, 12}});
        break;
    case 23: // fall mark
        p.setPen(Qt::NoPen);
        p.setBrush(kFall);
        p.drawPolygon(QPolygonF{{2, 4}, {14, 4}, {8, 14}});
        break;
    case 24: { // text note: a serif T
        pen(p, kInk, 1.8);
        p.drawLine(QPointF(3, 3), QPointF(13, 3));
        p.drawLine(QPointF(8, 3), QPointF(8, 13.5));
        pen(p, kInk, 1.2);
        p.drawLine(QPointF(6, 13.5), QPointF(10, 13.5));
        dot(p, QPointF(3, 3));
        break;
    }
    case 25: // delete: a red cross over a line
        pen(p, kInk, 1.0);
        p.drawLine(QPointF(1, 13), QPointF(15, 7));
        pen(p, kRise, 2.0);
        p.drawLine(QPointF(4, 3), QPointF(12, 11));
        p.drawLine(QPointF(12, 3), QPointF(4, 11));
        break;
    case 26: { // hide or show: an eye struck through
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        eye.quadTo(8, 1.5, 14.5, 8);
        eye.quadTo(8, 14.5, 1.5, 8);
        pen(p, kInk, 1.2);
        p.drawPath(eye);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        pen(p, kRise, 1.5);
        p.drawLine(QPointF(3, 14), QPointF(13, 2));
        break;
    }
    case 27: // line information: an i in a circle
        pen(p, kInk, 1.2);
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
        dot(p, QPointF(8, 4.6), kInk);
        break;
    default:
        break;
    }
}

} // namespace

QImage DrawingToolIcon(int index) {
    if (index < 0 || index >= ToolIconCount)
        return {};
    QImage image(ToolIconSize, ToolIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, index);
    return image;
}
