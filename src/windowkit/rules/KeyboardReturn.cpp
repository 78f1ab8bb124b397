#include "KeyboardReturn.h"

#include "WindowRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

class KeyboardReturn : public WindowRules::EventRule {
public:
    explicit KeyboardReturn(QObject* parent)
        : EventRule(parent) {
        connect(qApp, &QApplication::focusChanged, this, &KeyboardReturn::focusChanged);
        WindowRules::install(WindowRules::Rule::KeyboardReturn, this);
    }

    bool filter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn) {
            m_lastReason = static_cast<QFocusEvent*>(event)->reason();
            return false;
        }
        if (type != QEvent::EnabledChange && type != QEvent::Hide && type != QEvent::Show)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (!widget->isWindow()) {
            // A control shown, hidden, enabled or disabled: the window's keys may need a new home.
            QWidget* window = widget->window();
            if (m_displaced.contains(window) || window == QApplication::activeWindow())
                checkLater(window);
            return false;
        }
        if (type == QEvent::EnabledChange)
            giveControlBack(widget);
        else if (type == QEvent::Hide && !event->spontaneous())
            handToOwner(widget);
        return false;
    }

private:
    // The control that last had the keyboard, by window; a window's entry goes with it.
    QHash<const QObject*, QPointer<QWidget>> m_controls;

    // A control that lost the keys because it was disabled or hidden inside a
    // window that stays in use, and the control they went to meanwhile.
    struct Displaced {
        QPointer<QWidget> control;
        QPointer<QWidget> standIn;
    };
    QHash<const QObject*, Displaced> m_displaced;
    QSet<const QObject*> m_checkPending;
    // The buttons that stood in for a displaced control, each watched once while it lives.
    QSet<const QObject*> m_watchedButtons;
    Qt::FocusReason m_lastReason = Qt::OtherFocusReason;

    static bool canHoldKeys(const QWidget* control) {
        return control && control->isVisible() && control->isEnabled();
    }

    void focusChanged(QWidget* old, QWidget* now) {
        const Qt::FocusReason reason = std::exchange(m_lastReason, Qt::OtherFocusReason);
        if (old && !canHoldKeys(old)) {
            QWidget* window = old->window();
            if (window != old && canHoldKeys(window) && (!now || now->window() == window)) {
                noteDisplaced(window, old, now);
                return;
            }
        }
        // Losing the keyboard to a disablement (no control at all) is what the memory is for.
        if (!now)
            return;
        const QWidget* window = now->window();
        if (!m_controls.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] {
                m_controls.remove(window);
                m_displaced.remove(window);
                m_checkPending.remove(window);
            });
        m_controls.insert(window, now);
        // The user's own choice of control ends the wait for the displaced one.
        const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        if (byUser || m_displaced.value(window).control == now)
            m_displaced.remove(window);
    }

    void noteDisplaced(QWidget* window, QWidget* control, QWidget* standIn) {
        Displaced& displaced = m_displaced[window];
        // The first control to lose the keys is the one the user left them on.
        if (!displaced.control)
            displaced.control = control;
        displaced.standIn = standIn;
        watchStandIn(standIn);
        if (standIn)
            m_controls.insert(window, standIn);
        checkLater(window);
    }

    // A stand-in button pressed while it has the keys (Enter, Space or a click)
    // is the user's choice: the keys stay with it, whatever the press shows.
    // Otherwise Next pressed by keys after Previous was disabled would hand the
    // keys back to Previous as the next page enables it.
    void watchStandIn(QWidget* standIn) {
        auto* button = qobject_cast<QAbstractButton*>(standIn);
        if (!button || m_watchedButtons.contains(button))
            return;
        m_watchedButtons.insert(button);
        connect(button, &QObject::destroyed, this, [this, button] { m_watchedButtons.remove(button); });
        connect(button, &QAbstractButton::pressed, this, [this, button] {
            const auto displaced = m_displaced.find(button->window());
            if (displaced != m_displaced.end() && displaced->standIn == button &&
                button->window()->focusWidget() == button)
                m_displaced.erase(displaced);
        });
    }

    // Decided once the change under way is complete: a window often hides,
    // shows, disables and enables several controls in one go.
    void checkLater(QWidget* window) {
        if (m_checkPending.contains(window))
            return;
        m_checkPending.insert(window);
        QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
            if (!window)
                return;
            m_checkPending.remove(window);
            placeKeys(window);
        });
    }

    // The displaced control has the keys back once it can take them again, unless
    // they were given elsewhere on purpose meanwhile; a window whose control with
    // the keys can no longer hold them hands them to the next one that can.
    void placeKeys(QWidget* window) {
        if (!canHoldKeys(window))
            return;
        QWidget* now = window->focusWidget();
        const Displaced displaced = m_displaced.value(window);
        if (displaced.control && displaced.control == now) {
            m_displaced.remove(window);
            return;
        }
        const bool nowHolds = canHoldKeys(now) && now->window() == window;
        if (canHoldKeys(displaced.control) && displaced.control->window() == window &&
            (!nowHolds || now == displaced.standIn)) {
            m_displaced.remove(window);
            displaced.control->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (nowHolds || (!now && window != QApplication::activeWindow() && !displaced.control))
            return;
        if (QWidget* next = nextAbleControl(window, displaced.control ? displaced.control.data() : now)) {
            m_displaced[window].standIn = next;
            watchStandIn(next);
            next->setFocus(Qt::OtherFocusReason);
        }
    }

    // The first control after `from` in the window's tab order that can take the keys.
    static QWidget* nextAbleControl(QWidget* window, QWidget* from) {
        QWidget* start = from && from->window() == window ? from : window;
        for (QWidget* control = start->nextInFocusChain(); control && control != start;
             control = control->nextInFocusChain()) {
            if (control != window && control->window() == window && (control->focusPolicy() & Qt::TabFocus) &&
                canHoldKeys(control))
                return control;
        }
        return nullptr;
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
            // A minimised owner stays where the user put it: activating it would bring its group back.
            if (keysLost && owner->isVisible() && owner->isEnabled() && !owner->isMinimized()) {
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
