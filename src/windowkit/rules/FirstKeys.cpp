/*
 * Finds the control that takes the keys when a window opens, and gives them back to it later. `of`
 * prefers the window's chosen focus widget, and otherwise walks the focus chain. `restore` sets
 * focus, then on the next event-loop turn scrolls the nearest enclosing scroll area to the
 * control.
 */
#include "FirstKeys.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace FirstKeys {

namespace {

bool canTakeKeys(const QWidget* control, const QWidget* window) {
    // isVisibleTo counts a control that is hidden only because its window is not yet shown.
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(window);
}

} // namespace

QWidget* of(QWidget* window) {
    if (QWidget* chosen = window->focusWidget(); chosen && chosen != window)
        return chosen;
    for (QWidget* control = window->nextInFocusChain(); control && control != window;
         control = control->nextInFocusChain()) {
        // The chain can pass through controls of other windows; those are skipped.
        if (control->window() == window && canTakeKeys(control, window))
            return control;
    }
    return nullptr;
}

void restore(QWidget* window, QWidget* control) {
    if (!control || control->window() != window)
        return;
    control->setFocus(Qt::OtherFocusReason);
    // Once the scrolled part has its size, the control is scrolled into sight.
    QTimer::singleShot(0, control, [control = QPointer<QWidget>(control)] {
        for (QWidget* up = control ? control->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(control);
                return;
            }
        }
    });
}

} // namespace FirstKeys
