/*
 * Paints icons in code: each public function passes a painting lambda to drawn(), which runs it on
 * a transparent 24×24 pixmap and wraps the result in a QIcon. Shapes use fixed canvas coordinates,
 * and nothing is cached, so every call paints again.
 */
#include "workshop/ActionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace actionicons {

namespace {

// Draws on a 24×24 canvas; the icon scales it down for smaller sizes.
QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon padlock()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2.5));
        // Arc angles are in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse.
        // It ends at y = 9, where the two straight legs begin.
        p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(7, 9), QPointF(7, 11));
        p.drawLine(QPointF(17, 9), QPointF(17, 11));
        p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1));
        p.setBrush(QColor(0xf2, 0xb7, 0x05));
        p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2, 2);
        p.setBrush(QColor(0x5a, 0x40, 0x00));
        p.drawEllipse(QPointF(12, 15), 1.6, 1.6);
    });
}

QIcon settings()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x6f, 0xa5));
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            // Each tooth is drawn above the centre and turned by i * 45 degrees; save and restore
            // keep the turns from adding up.
            p.rotate(i * 45);
            p.drawRect(QRectF(-2, -11, 4, 5));
            p.restore();
        }
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3, 3);
    });
}

QIcon clock()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x2f, 0x5d, 0x8a), 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 12), QPointF(12, 6));
        p.drawLine(QPointF(12, 12), QPointF(16.5, 14.5));
    });
}

QIcon criteria()
{
    return drawn([](QPainter &p) {
        const QColor colors[] = {QColor(0xd9, 0x3b, 0x3b), QColor(0xf2, 0xa6, 0x1f), QColor(0x3c, 0xa5, 0x4a)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colors[i]);
            // The heights are 6, 12 and 18; taking them from 21 gives all bars the same base line,
            // with the tallest starting at y = 3.
            const qreal height = 6 + i * 6;
            p.drawRect(QRectF(3 + i * 6.5, 21 - height, 5, height));
        }
    });
}

QIcon check()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x1f, 0x8a, 0x2e), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(4, 13);
        tick.lineTo(10, 19);
        tick.lineTo(20, 5);
        p.drawPath(tick);
    });
}

}  // namespace actionicons
