#pragma once

// Work the user did not ask for (loading the copies held in memory) yields to the
// window's thread and to the threads that answer the user by construction: it runs
// at a lower scheduling priority, on fewer threads than the machine has cores.
namespace BackgroundPriority {

// Lowers the calling thread for good: on Linux its own nice value (threads it
// starts later inherit it) and the batch policy, which never preempts a waking
// thread. Qt's thread priorities would do nothing under the default policy.
void lowerThisThread();

// Whether the calling thread runs lowered, as the system says now.
bool isLowered();

// Whether the calling thread is one of the lowered ones: lowered itself, or started
// by a lowered thread. Asked of the system once per thread, then remembered, so
// that it costs nothing where every lock is taken; a lowered thread raised for a
// while still counts as lowered.
bool runsLowered();

// The threads one background load may read with at once: fewer than the
// machine's cores, so that one is always left to the user's work, and at least one.
int mostThreads();

} // namespace BackgroundPriority
