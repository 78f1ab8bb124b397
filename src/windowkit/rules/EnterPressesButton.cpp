/*
 * Installs an application-wide rule, once, that turns a plain Enter on the focused push button or
 * tool button into a click. The rule consumes that key, so neither a dialog's default button nor a
 * shortcut sees it. A later call finds the rule still alive and does nothing.
 */
#include "EnterPressesButton.h"

#include "WindowRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

bool isPlainEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterPressesButton : public WindowRules::EventRule {
public:
    using EventRule::EventRule;

    bool filter(QObject* watched, QEvent* event) override {
        // The filter sees the event at every object it is offered to; only the focus widget is
        // judged, so a parent is never handled in its place.
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        // Push and tool buttons; a check box with the keys leaves Enter to the default button.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
            button = nullptr;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!button || !isPlainEnter(key) || !button->isVisible() || !button->isEnabled())
            return false;
        // An auto-repeat is still consumed but clicks nothing, so holding Enter clicks once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void pressFocusedButtonsOnEnter() {
    static QPointer<EnterPressesButton> rule;
    if (!rule) {
        rule = new EnterPressesButton(qApp);
        WindowRules::install(WindowRules::Rule::EnterPressesButton, rule);
    }
}
