#pragma once

#include <functional>

// Slow work run off the window's thread while the windows go on painting.
namespace OffThreadWork {

// How far the work has come, in thousandths; called on the work's thread.
using Tell = std::function<void(int permille)>;

// Whether the user's input waits while the work runs, or reaches a modal window that
// can stop the work (its other windows blocked by that window).
enum class Input { Waits, Handled };

// Runs `work` on a thread of its own while this thread handles its events (painting
// and timers; the user's input waits unless `input` says otherwise), and returns when
// it ends. What `work` tells reaches `progress` on this thread, in the order told, each
// change once; what it throws is thrown here. Without an application it runs on this thread.
// `meanwhile`, when given, runs on this thread as soon as the work has started (a box the
// user reads while the work goes on, its own loop handling the events); the work's end is
// waited for once it returns, and what the work throws is thrown before what it throws.
void run(const std::function<void(const Tell& tell)>& work, const std::function<void(int permille)>& progress,
         Input input = Input::Waits, const std::function<void()>& meanwhile = {});

} // namespace OffThreadWork
