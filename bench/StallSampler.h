#pragma once

#include <QString>
#include <QTimer>

#include <atomic>
#include <thread>

// Stacks of the window's thread while it stands still: a 10 ms timer on that
// thread marks it alive, and a watch thread, once the mark is over 60 ms old,
// has the thread record its own stack in a signal handler (again every 100 ms
// while the stall lasts). The stacks are kept as addresses and written out, each
// as module+offset for addr2line, by report().
class StallSampler {
public:
    StallSampler();
    ~StallSampler();
    StallSampler(const StallSampler&) = delete;
    StallSampler& operator=(const StallSampler&) = delete;

    // Forgets the stacks kept so far and watches from now on.
    void arm();
    // Watches no more; the stacks are kept for report().
    void disarm();
    // Writes the stacks kept since arm() to stdout, under `title`, and forgets them.
    void report(const char* title);

private:
    void watch();

    QTimer m_alive;
    std::thread m_watcher;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
};
