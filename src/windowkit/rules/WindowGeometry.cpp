#include "WindowGeometry.h"

#include <QApplication>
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
    return int(std::lround(twips / kTwipsPerPixel));
}

qint32 pixelsToTwips(int pixels) {
    return qint32(std::lround(pixels * kTwipsPerPixel));
}

void applyStoredGeometry(QWidget* window, const StoredGeometry& stored) {
    if (stored.state == 1) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    const QSize size(std::max(twipsToPixels(stored.width), 320), std::max(twipsToPixels(stored.height), 240));
    if (stored.left >= 1 && stored.top >= 1) {
        // The stored place is the client area's, as stored below: setGeometry()
        // puts the client area there, whatever frame the window manager adds.
        window->setGeometry(QRect(QPoint(twipsToPixels(stored.left), twipsToPixels(stored.top)), size));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window->resize(size);
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - window->width()) / 2,
                     area.y() + (area.height() - window->height()) / 2);
    } else {
        window->resize(size);
    }
}

void storeWindowGeometry(const QWidget* window, const StoredGeometry& stored) {
    if (window->isMaximized() || window->isMinimized()) {
        stored.state = 1;
        return;
    }
    // The client area, not the frame: the frame's place is known only once the
    // window manager has framed the window, and mixing the two moves the window
    // by the frame's width and title bar at every reopening.
    const QRect client = window->geometry();
    stored.width = pixelsToTwips(client.width());
    stored.height = pixelsToTwips(client.height());
    stored.left = pixelsToTwips(client.x());
    stored.top = pixelsToTwips(client.y());
    stored.state = 0;
}

QPoint onScreenOver(const QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner->screen();
    // A maximized owner covers its screen's free area, though the window manager
    // may not have told its new size yet.
    const QRect ownerArea = owner->isMaximized() && screen ? screen->availableGeometry() : owner->geometry();
    QPoint place = ownerArea.center() - window->rect().center();
    if (!screen)
        return place;
    const QRect area = screen->availableGeometry();
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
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
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2 - pixelsAbove);
}

void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void keepAboveOwner(QWidget* window, const QWidget* owner) {
    // Under X11 the window manager learns the owner from WM_TRANSIENT_FOR, which
    // Qt writes for dialog-type windows only: a plain window becomes one, with
    // the title-bar buttons it had.
    const Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window) {
        Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
        if (!(hints & Qt::CustomizeWindowHint))
            hints |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        window->setWindowFlags(hints | Qt::Dialog);
    }
    window->winId();
    if (QWindow* ownerWindow = owner->windowHandle())
        window->windowHandle()->setTransientParent(ownerWindow);
}

void giveFocusBack(QWidget* window) {
    // Not to a minimised window: the window manager would bring it and its group back.
    if (!window || !window->isVisible() || !window->isEnabled() || window->isMinimized())
        return;
    window->raise();
    window->activateWindow();
}

bool keysHeldElsewhere(const QWidget* window) {
    const QWidget* active = QApplication::activeWindow();
    if (active && active != window)
        return true;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.cbegin(), tops.cend(), [window](const QWidget* top) {
        const Qt::WindowType type = top->windowType();
        return top != window && (type == Qt::Window || type == Qt::Dialog) && top->isVisible() &&
               !top->isMinimized();
    });
}
