#pragma once

#include <QString>

class AppError;
class QLabel;
class QStatusBar;
class QToolBar;
class QWidget;
class Session;

// Small pieces the lot-drawing windows share.
namespace LotWindowParts {

constexpr int pixels(int twips) {
    return twips / 15;
}

// A status bar with the count panel and today's date (tooltip "当前日期");
// the count panel is returned through `countPanel`.
QStatusBar* statusBar(QLabel** countPanel);
// The empty toolbar "Toolbar1" of the lot-drawing windows, captions under the
// icons, for the window's buttons (ToolCommands::addButtons).
QToolBar* toolBar();
// The draw's name as a centred heading.
QLabel* heading(const QString& text);

// Reports an error of a lot-drawing window with its location label.
void report(const Session& session, const AppError& error, const QString& location);

} // namespace LotWindowParts
