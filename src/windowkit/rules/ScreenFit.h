#pragma once

#include <QMargins>

class QWidget;

// No window opens larger than its screen's free area, on a small or scaled
// screen as well. Once installed, every window that shows, or grows while it is
// shown, is made to fit with its frame: a window that can shrink shrinks; one
// whose content cannot shrink that far gets its content scrolled, its row of
// buttons kept below the scrolled part so that they stay in sight; and its
// frame is moved wholly onto the screen, a remembered place included.
void keepWindowsOnScreen();

// Makes `window` fit its screen now, as the installed rule does when it shows.
void fitWindowToScreen(QWidget* window);

// The frame the window manager puts around `window`: its own once it is known,
// else that of another framed window of ours, else an estimate.
QMargins frameAllowance(const QWidget* window);
