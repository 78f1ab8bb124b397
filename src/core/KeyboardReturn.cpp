#include "KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QObject* parent)
        : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, &KeyboardReturn::focusChanged);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::EnabledChange && type != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        if (type == QEvent::EnabledChange)
            giveControlBack(window);
        else if (!event->spontaneous())
            handToOwner(window);
        return false;
    }

private:
    // The control that last had the keyboard, by window; a window's entry goes with it.
    QHash<const QObject*, QPointer<QWidget>> m_controls;

    void focusChanged(QWidget* /*old*/, QWidget* now) {
        // Losing the keyboard to a disablement (no control at all) is what the memory is for.
        if (!now)
            return;
        const QWidget* window = now->window();
        if (!m_controls.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_controls.remove(window); });
        m_controls.insert(window, now);
    }

    void giveControlBack(QWidget* window) {
        if (!window->isEnabled() || !window->isVisible() || window->focusWidget())
            return;
        QWidget* control = m_controls.value(window);
        if (control && control->window() == window && control->isEnabled() && control->isVisible())
            control->setFocus(Qt::OtherFocusReason);
    }

    // The window that `window` stands over: its parent's window, or the window
    // it is the window manager's transient of.
    static QWidget* ownerOf(const QWidget* window) {
        if (const QWidget* parent = window->parentWidget())
            return parent->window();
        const QWindow* handle = window->windowHandle();
        const QWindow* over = handle ? handle->transientParent() : nullptr;
        if (!over)
            return nullptr;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (top->windowHandle() == over)
                return top;
        }
        return nullptr;
    }

    // Decided once the events pending now are handled: the window system may
    // have given the keyboard to another window meanwhile, or to none.
    static void handToOwner(QWidget* closing) {
        const Qt::WindowType type = closing->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return;
        QWidget* owner = ownerOf(closing);
        if (!owner)
            return;
        QTimer::singleShot(0, owner, [owner, closing = QPointer<QWidget>(closing)] {
            const QWidget* active = QApplication::activeWindow();
            const bool keysLost =
                !active || active == closing || !active->isVisible() || !active->isEnabled();
            if (keysLost && owner->isVisible() && owner->isEnabled()) {
                owner->raise();
                owner->activateWindow();
            }
        });
    }
};

} // namespace

void returnKeyboardToOpeners() {
    static QPointer<KeyboardReturn> instance;
    if (!instance)
        instance = new KeyboardReturn(qApp);
}
