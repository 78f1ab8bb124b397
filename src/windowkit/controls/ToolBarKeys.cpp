#include "ToolBarKeys.h"

#include <QEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// The toolbar's own button for its hidden actions is left as Qt has it.
void makeTabStop(QObject* child) {
    auto* button = qobject_cast<QToolButton*>(child);
    if (button && button->objectName() != u"qt_toolbar_ext_button")
        button->setFocusPolicy(Qt::TabFocus);
}

// Qt gives a button its policy when it makes it for an action: it is changed
// once the button is polished, before it first shows.
class TabStops : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished)
            makeTabStop(static_cast<QChildEvent*>(event)->child());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace ToolBarKeys {

void reachByTab(QToolBar* bar) {
    for (QObject* child : bar->children())
        makeTabStop(child);
    bar->installEventFilter(new TabStops(bar));
}

} // namespace ToolBarKeys
