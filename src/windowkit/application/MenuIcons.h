#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <initializer_list>

class QAction;
class QToolBar;

// The pictures of menu items and toolbar buttons, by the program's picture
// keys ("ADD", "EDIT", "USERS", ...), drawn from the icon theme.
namespace MenuIcons {

QIcon icon(const QString& key);

// One toolbar button: its key, caption, picture key and tooltip.
struct ToolButton {
    const char* key;
    const char* caption;
    const char* picture;
    const char* tip;
};
// Adds a button to `bar`, its action named by its key, and hands back the action.
QAction* addToolButton(QToolBar* bar, const ToolButton& button);
// Adds a button per entry to `bar`, in order; each action is named by its key.
QList<QAction*> addToolButtons(QToolBar* bar, std::initializer_list<ToolButton> buttons);

} // namespace MenuIcons
