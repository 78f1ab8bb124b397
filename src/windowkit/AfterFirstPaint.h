#pragma once

#include <functional>

class QWidget;

// Runs work the user waits for no longer once the window that follows has been
// painted: the first paint of a shown window other than `leaving` (the one
// closing), or at the next turn of the event loop when no such window is shown.
// The work may write to the data file: after the paint it waits, with the window
// answering, until the lowered loaders have given the file back (LoweredReaders).
namespace AfterFirstPaint {

void run(const QWidget* leaving, std::function<void()> work);

// Runs at once whatever still waits for its paint: before a window that follows
// writes what must come after it (its close).
void runWaiting();

} // namespace AfterFirstPaint
