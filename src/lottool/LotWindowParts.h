#pragma once

#include <QString>

class AppError;
class QLabel;
class QListWidget;
class QStatusBar;
class QWidget;

// Small pieces the lot-drawing windows share.
namespace LotWindowParts {

constexpr int pixels(int twips) {
    return twips / 15;
}

// A status bar with the count panel and today's date (tooltip "当前日期");
// the count panel is returned through `countPanel`.
QStatusBar* statusBar(QLabel** countPanel);
// The draw's name as a centred heading.
QLabel* heading(const QString& text);
// The list takes the look of the main window's list.
void takeMainListLook(QWidget* list);

// Reports an error of a lot-drawing window with its location label.
void report(const AppError& error, const QString& location);

} // namespace LotWindowParts
