#pragma once

#include <functional>

// Runs the work of an import's own connection on one thread of its own, in two parts
// with a decision of the caller's thread between them, while the caller's thread
// handles its events: the window's thread never waits for the data file's lock or its
// I/O, and the connection's locks are taken and let go on that one thread.
namespace ImportThread {

// How far the first part has come, 0 to 100.
using Tell = std::function<void(int percent)>;

// Runs `first` on the thread while this thread handles every event (a modal window's
// buttons stay usable), each percent it tells handed to `progress` here in the order
// told. Once `first` ended and its progress was handed over, and only outside any
// loop of events entered meanwhile (a question the user is still answering), `decide`
// runs here. Then `second` runs on the thread, told whether `first` ended without
// throwing and `decide` said yes, while this thread handles its events but not the
// user's input, and this returns once it ended. `second` runs however `first` ended;
// what `first` threw is thrown here, else what `second` threw. Without an application
// all three run on this thread.
void run(const std::function<void(const Tell& tell)>& first, const Tell& progress,
         const std::function<bool()>& decide, const std::function<void(bool proceed)>& second);

} // namespace ImportThread
