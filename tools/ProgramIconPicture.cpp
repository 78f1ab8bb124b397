/*
 * Paints the program icon into a transparent square image in three layers: tile, card and lot.
 * Each layer is sized as fractions of the edge length, so one set of proportions serves every
 * size. Order matters, because each layer covers the ones before it, which puts the lot in front
 * of the card and both on the tile.
 */
#include "ProgramIconPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {

void drawTile(QPainter& painter, double size) {
    // A 4% margin on each side; at size 32 the tile is 29.44 square, starts at 1.28 and has a
    // corner radius of 6.4.
    const double margin = size * 0.04;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(52, 120, 200));
    fill.setColorAt(1, QColor(18, 58, 118));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
}

// The supplier's card: a white sheet with a few lines of text.
void drawCard(QPainter& painter, double size) {
    const QRectF card(size * 0.17, size * 0.15, size * 0.5, size * 0.62);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the same card shifted right and down in translucent black; it is drawn first,
    // so the white card covers all of it but the offset edge.
    painter.drawRoundedRect(card.translated(size * 0.025, size * 0.03), size * 0.05, size * 0.05);
    painter.setBrush(QColor(250, 252, 255));
    painter.drawRoundedRect(card, size * 0.05, size * 0.05);

    // Fewer, thicker lines where the icon is small.
    const int lines = size < 24 ? 2 : 4;
    // Never thinner than one pixel; at size 16, 0.72 becomes 1.
    const double thickness = std::max(1.0, size * 0.045);
    const double left = card.left() + size * 0.07;
    const double top = card.top() + size * 0.1;
    // The lines share 55% of the card height; at size 64 the card is 39.68 high, giving a gap of
    // about 5.46 for four lines.
    const double gap = (card.height() * 0.55) / lines;
    painter.setBrush(QColor(120, 145, 185));
    for (int line = 0; line < lines; ++line) {
        const double width = card.width() * (line % 2 == 0 ? 0.7 : 0.5);
        painter.drawRect(QRectF(left, top + line * gap, width, thickness));
    }
}

// The drawn lot: a gold ball with a white tick.
void drawLot(QPainter& painter, double size) {
    const QPointF centre(size * 0.66, size * 0.66);
    const double radius = size * 0.235;
    // The highlight sits up and to the left of the centre, and a radius of 1.3 carries the
    // gradient past the ball's rim.
    QRadialGradient fill(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    fill.setColorAt(0, QColor(255, 222, 120));
    fill.setColorAt(0.6, QColor(245, 160, 30));
    fill.setColorAt(1, QColor(205, 105, 10));
    painter.setPen(QPen(QColor(255, 255, 255), std::max(1.0, size * 0.035)));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);

    QPainterPath tick;
    tick.moveTo(centre + QPointF(-radius * 0.5, radius * 0.02));
    tick.lineTo(centre + QPointF(-radius * 0.12, radius * 0.4));
    tick.lineTo(centre + QPointF(radius * 0.52, -radius * 0.36));
    // No brush, so the open tick path is stroked but not filled as a triangle.
    painter.setBrush(Qt::NoBrush);
    // The floor of 1.5 keeps the tick visible at small sizes.
    painter.setPen(
        QPen(QColor(255, 255, 255), std::max(1.5, size * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

} // namespace

QImage drawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTile(painter, size);
    drawCard(painter, size);
    drawLot(painter, size);
    return image;
}
