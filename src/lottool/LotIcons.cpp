#include "LotIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

namespace LotIcons {

namespace {

// Each picture is drawn on a 48-unit square and scaled to the size asked for.
void drawTube(QPainter& p) {
    p.setBrush(QColor(0xC0, 0x30, 0x20));
    p.drawRect(QRectF(10, 6, 4, 22));
    p.setBrush(QColor(0xE0, 0xB0, 0x30));
    p.drawRect(QRectF(18, 2, 4, 26));
    p.drawRect(QRectF(26, 4, 4, 24));
    p.setBrush(QColor(0x20, 0x80, 0x30));
    p.drawRect(QRectF(34, 8, 4, 20));
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRoundedRect(QRectF(6, 22, 36, 24), 6, 6);
}

void drawDice(QPainter& p) {
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawRoundedRect(QRectF(6, 6, 36, 36), 7, 7);
    p.setBrush(QColor(0xC0, 0x10, 0x10));
    for (const QPointF& dot :
         {QPointF(15, 15), QPointF(24, 24), QPointF(33, 33), QPointF(33, 15), QPointF(15, 33)})
        p.drawEllipse(dot, 4, 4);
}

void drawStar(QPainter& p) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 22 : 9;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(24 + radius * std::cos(angle), 25 + radius * std::sin(angle));
    }
    p.setBrush(QColor(0xF0, 0xC0, 0x10));
    p.drawPolygon(star);
}

void drawHeart(QPainter& p) {
    QPainterPath heart;
    heart.moveTo(24, 42);
    heart.cubicTo(2, 28, 4, 6, 24, 14);
    heart.cubicTo(44, 6, 46, 28, 24, 42);
    p.setBrush(QColor(0xE0, 0x30, 0x60));
    p.drawPath(heart);
}

void drawTicket(QPainter& p) {
    p.setBrush(QColor(0x30, 0x70, 0xD0));
    p.drawRoundedRect(QRectF(4, 12, 40, 24), 4, 4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4, 24), 5, 5);
    p.drawEllipse(QPointF(44, 24), 5, 5);
    p.drawRect(QRectF(14, 19, 20, 10));
}

void drawBall(QPainter& p) {
    QRadialGradient shade(QPointF(18, 16), 26);
    shade.setColorAt(0, QColor(0xA0, 0xF0, 0xA0));
    shade.setColorAt(1, QColor(0x10, 0x80, 0x30));
    p.setBrush(shade);
    p.drawEllipse(QPointF(24, 24), 20, 20);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 24), 8, 8);
}

void drawFlag(QPainter& p) {
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawRect(QRectF(8, 4, 4, 40));
    QPolygonF flag;
    flag << QPointF(12, 6) << QPointF(42, 14) << QPointF(12, 24);
    p.setBrush(QColor(0x90, 0x30, 0xC0));
    p.drawPolygon(flag);
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRect(QRectF(4, 42, 14, 4));
}

QPixmap picture(int number, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 48.0, size / 48.0);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), size >= 32 ? 1.2 : 2.0));
    switch (number) {
    case 2:
        drawDice(painter);
        break;
    case 3:
        drawStar(painter);
        break;
    case 4:
        drawHeart(painter);
        break;
    case 5:
        drawTicket(painter);
        break;
    case 6:
        drawBall(painter);
        break;
    case 7:
        drawFlag(painter);
        break;
    default:
        drawTube(painter);
        break;
    }
    return pixmap;
}

int valid(int number) {
    return number >= 1 && number <= kCount ? number : 1;
}

} // namespace

QPixmap small(int number) {
    return picture(valid(number), 16);
}

QPixmap big(int number) {
    return picture(valid(number), 48);
}

QIcon icon(int number) {
    QIcon result;
    result.addPixmap(small(number));
    result.addPixmap(picture(valid(number), 32));
    result.addPixmap(big(number));
    return result;
}

QList<QIcon> all() {
    QList<QIcon> result;
    for (int number = 1; number <= kCount; ++number)
        result.append(icon(number));
    return result;
}

} // namespace LotIcons
