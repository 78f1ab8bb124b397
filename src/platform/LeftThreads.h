#pragma once

#include <functional>
#include <thread>

// Work nobody waits for any more (a load given up), run to its end on a thread
// of its own: such threads are joined as later ones are left, once they have
// ended, and all at the program's end, so that none still runs when the
// process's statics go.
namespace LeftThreads {

// Runs `rest` (which must own what it uses) on a thread of its own.
void leave(std::function<void()> rest);
// Takes a thread already running whose work nobody waits for any more (told to
// stop, say); `ended` tells, from any thread, whether it has come to its end.
void adopt(std::thread thread, std::function<bool()> ended);
// Waits for every thread left to end. The program calls it as it ends (and an end
// through exit() does too).
void joinAll();
// How many of them have not been joined yet.
int count();

} // namespace LeftThreads
