#pragma once

class QToolBar;

// A toolbar of a window without a menu holds commands the keyboard reaches
// nowhere else: its buttons become tab stops, in the order they stand, where
// the toolbar stands in the window's tab order. Qt makes a toolbar's buttons
// take no keys; the buttons added later follow as well.
namespace ToolBarKeys {

void reachByTab(QToolBar* bar);

} // namespace ToolBarKeys
