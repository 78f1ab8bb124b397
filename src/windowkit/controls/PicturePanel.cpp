/*
 * Keeps one pixmap and paints it scaled over the whole widget, or fills the widget with the
 * palette's dark colour while no picture is set.
 */
#include "PicturePanel.h"

#include <QPainter>

PicturePanel::PicturePanel(QWidget* parent)
    : QWidget(parent) {}

void PicturePanel::setPicture(const QPixmap& picture) {
    m_picture = picture;
    // update() only schedules a repaint, so several pictures set in a row paint once.
    update();
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Dark));
    else
        painter.drawPixmap(rect(), m_picture);
}
