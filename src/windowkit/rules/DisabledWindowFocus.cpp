#include "DisabledWindowFocus.h"

#include "KeysInPlace.h"
#include "TopLevelWidget.h"
#include "WindowRules.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Whether `window` stands over `owner`, directly or through other windows.
bool standsOver(const QWidget* window, const QWidget* owner) {
    const QWindow* ownerHandle = owner->windowHandle();
    for (const QWindow* up = window->windowHandle() ? window->windowHandle()->transientParent() : nullptr; up;
         up = up->transientParent()) {
        if (up == ownerHandle)
            return true;
    }
    return false;
}

// The modal window that keeps `window` from taking input, or null: keys given
// to `window` would go nowhere while it is open.
QWidget* modalBlocking(const QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->isVisible() || standsOver(window, modal))
        return nullptr;
    const bool blocks = modal->windowModality() == Qt::ApplicationModal || standsOver(modal, window);
    return blocks ? modal : nullptr;
}

// A window of ours that holds the keyboard while it waits for another one
// (disabled, or blocked by a modal window), or null.
QWidget* waitingFocusWindow() {
    QWidget* focused = topLevelOf(QGuiApplication::focusWindow());
    if (!focused || !focused->isEnabled())
        return focused;
    const Qt::WindowType type = focused->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && modalBlocking(focused) ? focused : nullptr;
}

// How many windows up from `window` its owner chain reaches `owner`.
int depthOver(const QWidget* window, const QWidget* owner) {
    int depth = 1;
    for (const QWindow* up = window->windowHandle()->transientParent(); up && up != owner->windowHandle();
         up = up->transientParent())
        ++depth;
    return depth;
}

bool canTakeKeys(const QWidget* window, const QWidget* waiting) {
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && window != waiting && window->isVisible() &&
           window->isEnabled() && !window->isMinimized() && standsOver(window, waiting) &&
           !modalBlocking(window);
}

class FocusPasser : public WindowRules::EventRule {
public:
    explicit FocusPasser(QObject* parent)
        : EventRule(parent) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusPasser::focusChanged);
        WindowRules::install(WindowRules::Rule::DisabledWindowFocus, this);
    }

    // A window over the waiting one that shows or becomes enabled after the
    // window manager's choice is the one to take the keys.
    bool filter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::EnabledChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (QWidget* waiting = waitingFocusWindow(); waiting && canTakeKeys(widget, waiting))
            activate(widget);
        return false;
    }

private:
    QPointer<QWidget> m_lastEnabled;

    void focusChanged(QWindow* window) {
        QWidget* focused = topLevelOf(window);
        if (!focused)
            return;
        if (focused != waitingFocusWindow()) {
            if (focused->isEnabled())
                m_lastEnabled = focused;
            return;
        }
        // Decided once the events pending now are handled: the window manager's
        // choice may be a passing one while a window opens.
        QTimer::singleShot(0, this, [this, waiting = QPointer<QWidget>(focused)] {
            // A window minimised with its group passes nothing on: that would bring the group back.
            if (waiting && waiting == waitingFocusWindow() && !waiting->isMinimized())
                passOn(waiting);
        });
    }

    // To the window standing highest over the waiting one (a window opened over
    // the one the user works in stands higher); of two as high, the one that
    // last had the keys. A window that a modal one blocks waits for the modal
    // window: the keys go to it, or to a window standing over it.
    void passOn(QWidget* waiting) {
        QWidget* modal = modalBlocking(waiting);
        QWidget* base = modal ? modal : waiting;
        QWidget* over = nullptr;
        int overDepth = 0;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (!canTakeKeys(top, base))
                continue;
            const int depth = depthOver(top, base);
            if (!over || depth > overDepth || (depth == overDepth && top == m_lastEnabled)) {
                over = top;
                overDepth = depth;
            }
        }
        // The click on the blocked window raised it over the modal one.
        if (modal)
            modal->raise();
        if (over)
            bringStackForward(over, base);
        else if (modal && modal->isEnabled())
            giveKeysInPlace(modal);
    }

    // The click that gave the waiting window the keys raised it over the
    // windows it waits for: each window from the one just over it up to `top`
    // is raised again, lowest first, so none stays buried under it.
    static void bringStackForward(QWidget* top, const QWidget* waiting) {
        QWidgetList stack;
        for (QWidget* window = top; window && window != waiting;
             window = topLevelOf(window->windowHandle()->transientParent()))
            stack.prepend(window);
        for (QWidget* window : std::as_const(stack))
            window->raise();
        // The click may have been on the waiting window's minimise button: an
        // activation asked for now could reach the window manager after it
        // minimised the group, and would bring the group back.
        giveKeysInPlace(top);
    }

    static void activate(QWidget* window) {
        window->raise();
        window->activateWindow();
    }
};

} // namespace

void passFocusFromDisabledWindows() {
    static QPointer<FocusPasser> passer;
    if (!passer)
        passer = new FocusPasser(qApp);
}
