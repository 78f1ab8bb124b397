/*
 * Converts window sizes and places between stored twips and pixels at a fixed 15 twips per pixel.
 * It also restores a window from a StoredGeometry, saves one back, and places or raises windows
 * relative to the screen or an owner. Values are read and written in twips; everything Qt is given
 * is in pixels.
 */
#include "WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwipsPerPixel = 15.0;

} // namespace

int twipsToPixels(qint32 twips) {
    // The value is rounded to the nearest pixel. For example, 4800 twips become 320 pixels, and 7
    // twips become 0.
    return int(std::lround(twips / kTwipsPerPixel));
}

qint32 pixelsToTwips(int pixels) {
    return qint32(std::lround(pixels * kTwipsPerPixel));
}

void applyStoredGeometry(QWidget* window, const StoredGeometry& stored) {
    // State 1 means maximized, and then the stored size and place are not applied.
    if (stored.state == 1) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    // The size is never below 320 by 240. For example, a stored width of 3000 twips (200 pixels)
    // becomes 320 pixels.
    window->resize(std::max(twipsToPixels(stored.width), 320), std::max(twipsToPixels(stored.height), 240));
    // A stored place of 0 or below on either axis counts as unset, and the window is centred on
    // the primary screen instead.
    if (stored.left >= 1 && stored.top >= 1) {
        window->move(twipsToPixels(stored.left), twipsToPixels(stored.top));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - window->width()) / 2,
                     area.y() + (area.height() - window->height()) / 2);
    }
}

void storeWindowGeometry(const QWidget* window, const StoredGeometry& stored) {
    // A minimized window is also stored as state 1, and the size fields keep their earlier values.
    if (window->isMaximized() || window->isMinimized()) {
        stored.state = 1;
        return;
    }
    stored.width = pixelsToTwips(window->width());
    stored.height = pixelsToTwips(window->height());
    stored.left = pixelsToTwips(window->x());
    stored.top = pixelsToTwips(window->y());
    stored.state = 0;
}

QPoint onScreenOver(const QWidget* window, const QWidget* owner) {
    // The window is first centred over the owner, then pulled inside the available area of the
    // owner's screen. Room is left at the bottom for a title bar.
    QPoint place = owner->geometry().center() - window->rect().center();
    const QScreen* screen = owner->screen();
    if (!screen)
        return place;
    const QRect area = screen->availableGeometry();
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The max keeps clamp's low bound at or below its high bound. For example, with the area at x
    // 0 to 1919 and a window 2000 wide, the high bound becomes 0, so x becomes 0.
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - window->width())));
    place.setY(std::clamp(place.y(), area.top(),
                          std::max(area.top(), area.bottom() + 1 - window->height() - titleBar)));
    return place;
}

void placeAboveScreenCentre(QWidget* window, int pixelsAbove) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window is centred on its own screen's available area and then lifted by pixelsAbove.
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2 - pixelsAbove);
}

void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void keepAboveOwner(QWidget* window, const QWidget* owner) {
    // winId creates the native window, so windowHandle is not null when the transient parent is
    // set.
    window->winId();
    if (QWindow* ownerWindow = owner->windowHandle())
        window->windowHandle()->setTransientParent(ownerWindow);
}
