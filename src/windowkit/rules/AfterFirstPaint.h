#pragma once

#include <functional>

class QWidget;

// Runs work the user waits for no longer once the window that follows has been
// painted: the first paint of a shown window other than `leaving` (the one
// closing), or at the next turn of the event loop when no such window is shown.
// The work runs on the window's thread: what waits for the data file it starts on a
// thread of its own (LoginRecord).
namespace AfterFirstPaint {

void run(const QWidget* leaving, std::function<void()> work);

// Runs at once whatever still waits for its paint: before a window that follows
// writes what must come after it (its close).
void runWaiting();

} // namespace AfterFirstPaint
