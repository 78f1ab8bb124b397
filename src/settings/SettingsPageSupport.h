#pragma once

#include <QString>
#include <exception>

class QAction;
class QKeyEvent;
class Session;

// What the settings window's list pages share: their row commands and their error report.
namespace SettingsPageSupport {

// The toolbar's Edit and Remove and items 1 and 2 of the popup menu need a highlighted row.
void enableRowCommands(QAction* edit, QAction* remove, const QString& popupMenu, bool hasRow);
// Delete, or the keypad's point: removes the highlighted row of a list page.
bool isRemoveKey(const QKeyEvent* key);
// The error report of the settings window's procedures, with their location label.
void report(const Session& session, const std::exception& error, const QString& location);
// The Chinese number word of 1 to 12, as the field captions count.
QString numberWord(int n);

} // namespace SettingsPageSupport
