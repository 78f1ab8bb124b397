#pragma once

#include <QEventLoop>
#include <functional>

// Work run on a thread of its own while this thread turns its event loop (painting,
// timers; the user's input as `flags` let it through), returning once the work has
// ended and its thread is joined. The end comes back through ThreadHandOver, so that
// ThreadSanitizer sees the work's writes ordered before this thread's reads.
namespace WhileEventsTurn {

struct Turn {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    // Called on this thread every `tickMs` while the work runs (a bar's progress, a hold let go).
    int tickMs = 0;
    std::function<void()> tick;
    // Runs on this thread as soon as the work has started (a box read meanwhile, with a
    // loop of its own); the work's end is waited for once it returns.
    std::function<void()> meanwhile;
};

// Runs `work` as above. What `work` throws is thrown here, before what `meanwhile`
// throws. Without an application both run on this thread, `meanwhile` first.
void run(const std::function<void()>& work, const Turn& turn = {});

} // namespace WhileEventsTurn
