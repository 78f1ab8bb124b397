/*
 * Draws the name twice in the same bold italic Arial: a grey label at the corner and a white copy
 * beneath it, shifted one pixel right and down, so the white shows as a shadow.
 */
#include "MakerLogo.h"

#include <QLabel>

QWidget* makerLogo() {
    auto* logo = new QWidget;
    logo->setObjectName(QStringLiteral("picDravolen"));
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    font.setItalic(true);
    // Label7 is created first, so Label6, created after it, is painted on top of it.
    auto* Label7 = new QLabel(QStringLiteral("Dravolen"), logo);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setFont(font);
    Label7->setStyleSheet(QStringLiteral("color: white"));
    auto* Label6 = new QLabel(QStringLiteral("Dravolen"), logo);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFont(font);
    Label6->setStyleSheet(QStringLiteral("color: grey"));
    Label6->adjustSize();
    Label7->adjustSize();
    Label7->move(1, 1);
    // Two pixels more than the grey label in each direction leave room for the shifted white copy.
    logo->setFixedSize(Label6->width() + 2, Label6->height() + 2);
    return logo;
}
