#pragma once

#include "ThreadWaitTrace.h"

#include <QString>
#include <memory>

// Every wait of the window's thread over 100 ms while a watch runs, printed as it
// ends with how much of it the thread ran, waited for a processor or was blocked
// (asleep: the disk, a lock) and the stacks it was in; and the count and sums of
// those waits over all the watches of one case. One watch at a time in a process.
class LongWaits {
public:
    explicit LongWaits(QString title);
    ~LongWaits();
    LongWaits(const LongWaits&) = delete;
    LongWaits& operator=(const LongWaits&) = delete;

    // From now on each tick() ends the wait that began at the last one.
    void start();
    // At each tick of the watch's timer, on the window's thread.
    void tick();
    // Ends the watch; its waits are in the sums.
    void stop();

    int count() const { return m_waits; }
    // "title: 3 waits over 100 ms, 512 ms in all: ran 20 ms, waited for a processor 90 ms, blocked 402 ms"
    QString summary() const;

private:
    QString m_title;
    std::unique_ptr<ThreadWaitTrace> m_trace;
    int m_waits = 0;
    double m_ranMs = 0;
    double m_runnableMs = 0;
    double m_blockedMs = 0;
};
