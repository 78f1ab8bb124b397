#pragma once

class QWidget;

// Gives `window` the keyboard where it stands, without asking the window
// manager to show it. Under X11 an activation request that reaches the window
// manager after it minimised the window's group (the user's click on a title
// bar's minimise button, handled before our request) brings the whole group
// back; the input focus set directly is refused by a window already gone and
// leaves the group down. Elsewhere the window is activated as usual.
void giveKeysInPlace(QWidget* window);
