#pragma once

#include "MainCommand.h"

class QAction;

// The main window's menu items and toolbar buttons as the parts of the window
// use them: each part enables the commands it serves, within the user's rights.
class MainCommandTable {
public:
    // The action of a command; null only for the background pictures 1 to 9 before they are added.
    virtual QAction* command(MainCommand which) const = 0;
    // Keeps `action` as the command's action; its object name is left as it is.
    virtual void registerCommand(MainCommand which, QAction* action) = 0;
    // Enables the command when wanted, its window or action is there and the user's level allows it.
    virtual void enableCommand(MainCommand which, bool wanted) = 0;
    // Disables every command above the user's level.
    virtual void applyUserLevel() = 0;
    virtual bool requireLevel(int level) const = 0;

protected:
    ~MainCommandTable() = default;
};
