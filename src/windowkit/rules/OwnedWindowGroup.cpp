#include "OwnedWindowGroup.h"

#include "TopLevelWidget.h"
#include "WindowRules.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace {

QWidget* ownerOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? topLevelOf(handle->transientParent()) : nullptr;
}

// The window at the bottom of the group: the one that stands over no other.
QWidget* groupBase(QWidget* window) {
    QWidget* base = window;
    for (QWidget* owner = ownerOf(window); owner; owner = ownerOf(owner))
        base = owner;
    return base;
}

// How many windows `window` stands over.
int depthOf(const QWidget* window) {
    int depth = 0;
    for (const QWidget* owner = ownerOf(window); owner; owner = ownerOf(owner))
        ++depth;
    return depth;
}

class OwnedWindowGroup : public WindowRules::EventRule {
public:
    explicit OwnedWindowGroup(QObject* parent)
        : EventRule(parent) {
        WindowRules::install(WindowRules::Rule::OwnedWindowGroup, this);
    }

    bool filter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !window->isVisible())
            return false;
        const bool wasMinimized =
            static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
        const bool isMinimized = window->isMinimized();
        if (isMinimized && !wasMinimized)
            QTimer::singleShot(0, this, [window = QPointer<QWidget>(window)] {
                // Whichever window's button was used, the one the user works in or one
                // waiting behind it, with or without a minimise button of its own (some
                // window managers offer one on every window): the whole group goes.
                if (window && window->isMinimized())
                    minimiseGroupOf(window);
            });
        else if (wasMinimized && !isMinimized)
            QTimer::singleShot(0, this, [window = QPointer<QWidget>(window)] {
                if (window && !window->isMinimized())
                    restoreGroupOf(window);
            });
        return false;
    }

private:
    static QWidgetList groupOf(QWidget* window) {
        const QWidget* base = groupBase(window);
        QWidgetList group;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (top->isVisible() && groupBase(top) == base)
                group.append(top);
        }
        return group;
    }

    // Every window of the group goes, whatever the window manager takes along by itself.
    static void minimiseGroupOf(QWidget* window) {
        for (QWidget* member : groupOf(window)) {
            if (!member->isMinimized())
                member->setWindowState(member->windowState() | Qt::WindowMinimized);
        }
    }

    // Every minimised window of the group comes back, lowest first; the keys go to the top one.
    static void restoreGroupOf(QWidget* window) {
        QWidgetList group = groupOf(window);
        std::stable_sort(group.begin(), group.end(),
                         [](const QWidget* a, const QWidget* b) { return depthOf(a) < depthOf(b); });
        QWidget* topmost = nullptr;
        for (QWidget* member : std::as_const(group)) {
            if (member->isMinimized())
                member->setWindowState(member->windowState() & ~Qt::WindowMinimized);
            if (member->isEnabled())
                topmost = member;
        }
        if (topmost && topmost != window) {
            topmost->raise();
            topmost->activateWindow();
        }
    }
};

} // namespace

void minimiseOwnedWindowsTogether() {
    static QPointer<OwnedWindowGroup> instance;
    if (!instance)
        instance = new OwnedWindowGroup(qApp);
}
