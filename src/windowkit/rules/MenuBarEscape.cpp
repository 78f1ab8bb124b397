#include "MenuBarEscape.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

class MenuBarEscapeFilter : public QObject {
public:
    explicit MenuBarEscapeFilter(QMenuBar* bar)
        : QObject(bar)
        , m_bar(bar) {
        bar->installEventFilter(this);
        for (QAction* action : bar->actions())
            watchMenuOf(action);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar) {
            if (event->type() == QEvent::ActionAdded)
                watchMenuOf(static_cast<QActionEvent*>(event)->action());
            return false;
        }
        if (event->type() != QEvent::KeyPress || m_passing)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The menu closes first and hands the keys to the bar; the bar's own Esc
        // then gives them back to the control that had them.
        m_passing = true;
        QCoreApplication::sendEvent(watched, event);
        m_passing = false;
        if (m_bar->hasFocus()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(m_bar, &escape);
        }
        return true;
    }

private:
    void watchMenuOf(QAction* action) {
        // Only the bar's own menus: Esc in a submenu goes back to its menu.
        if (QMenu* menu = action ? action->menu() : nullptr)
            menu->installEventFilter(this);
    }

    QMenuBar* m_bar;
    bool m_passing = false;
};

} // namespace

void escapeFromMenuReturnsKeys(QMenuBar* bar) {
    new MenuBarEscapeFilter(bar);
}
