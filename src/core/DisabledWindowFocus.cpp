#include "DisabledWindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* topLevelOf(const QWindow* window) {
    if (!window)
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

// A disabled window of ours that holds the keyboard, or null.
QWidget* disabledFocusWindow() {
    QWidget* focused = topLevelOf(QGuiApplication::focusWindow());
    return focused && !focused->isEnabled() ? focused : nullptr;
}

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

bool canTakeKeys(const QWidget* window, const QWidget* disabled) {
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && window != disabled && window->isVisible() && window->isEnabled() && !window->isMinimized() &&
           standsOver(window, disabled);
}

class FocusPasser : public QObject {
public:
    explicit FocusPasser(QObject* parent) : QObject(parent) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusPasser::focusChanged);
        qApp->installEventFilter(this);
    }

protected:
    // A window over the disabled one that shows or becomes enabled after the
    // window manager's choice is the one to take the keys.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::EnabledChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (QWidget* disabled = disabledFocusWindow(); disabled && canTakeKeys(widget, disabled))
            activate(widget);
        return false;
    }

private:
    QPointer<QWidget> m_lastEnabled;

    void focusChanged(QWindow* window) {
        QWidget* focused = topLevelOf(window);
        if (!focused)
            return;
        if (focused->isEnabled()) {
            m_lastEnabled = focused;
            return;
        }
        // The window that last had the keys, when it stands over the disabled
        // one; otherwise the topmost of those that do.
        if (m_lastEnabled && canTakeKeys(m_lastEnabled, focused)) {
            activate(m_lastEnabled);
            return;
        }
        QWidget* over = nullptr;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (canTakeKeys(top, focused) && (!over || standsOver(top, over)))
                over = top;
        }
        if (over)
            activate(over);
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
