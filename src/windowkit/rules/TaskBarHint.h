#pragma once

class QWidget;

// Keeps a window that is about to show out of the desktop's task bar, as its
// owner's entry stands for it. Called from the window's showEvent (before it
// is mapped) on every showing: the window manager drops the hint when the
// window hides. Under X11 it is the _NET_WM_STATE_SKIP_TASKBAR hint, which Qt
// keeps among the states it sets; elsewhere it does nothing.
void keepOutOfTaskBar(QWidget* window);
