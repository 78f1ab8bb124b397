#pragma once

#include <QProgressBar>

// QProgressBar repaints a value that moves its bar at once, and every paint of a window
// waits for the display server to have taken the window's last picture (a round trip,
// hundreds of milliseconds on a busy machine): values told one after the other would each
// wait in turn. With the bar's updates held the change is painted with the window's next
// frame, once however many values came meanwhile.
inline void setProgressForNextFrame(QProgressBar* bar, int value) {
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true); // asks for the paint
}
