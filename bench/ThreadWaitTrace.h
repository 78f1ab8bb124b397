#pragma once

#include <QString>
#include <atomic>
#include <thread>

// What the thread that made it (the window's thread) did during each of its long waits
// between two ticks of a timer on it: the kernel's own account of the wait (on a
// processor, runnable and not run, asleep; /proc/thread-self/schedstat) and the stacks
// the thread was in, taken by a signal every 20 ms once a tick is 60 ms late, with the
// kernel function it waited in then (wchan) and its major page faults; once a wait, the
// same of every other thread of the process (who holds what it waits for; their sleeps
// the signal cuts short are restarted or retried by their callers). One at a time in a
// process.
class ThreadWaitTrace {
public:
    explicit ThreadWaitTrace(qint64 reportOverMs = 100);
    ~ThreadWaitTrace();
    ThreadWaitTrace(const ThreadWaitTrace&) = delete;
    ThreadWaitTrace& operator=(const ThreadWaitTrace&) = delete;

    // At each tick, on the traced thread: the wait since the last tick, when it was long,
    // with where it went. Empty otherwise.
    QString tick();

    // The waits over the report's bound so far, and the sum of each kind of time in them.
    int longWaits() const { return m_longWaits; }
    double onCpuMs() const { return m_onCpuNs / 1e6; }
    double runnableMs() const { return m_runnableNs / 1e6; }
    double asleepMs() const { return m_asleepNs / 1e6; }

private:
    void watch();

    qint64 m_reportOverNs;
    qint64 m_lastTickNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_lastRunnableNs = 0;
    qint64 m_lastMajorFaults = 0;
    int m_longWaits = 0;
    qint64 m_onCpuNs = 0;
    qint64 m_runnableNs = 0;
    qint64 m_asleepNs = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};
