#pragma once

#include <QProcess>
#include <sys/types.h>

// Every processor kept busy by `stress-ng --cpu 0` (a worker per processor at the
// normal priority) from construction to destruction. The workers run in a process
// group of their own, so that a benchmark can hold them still while it waits for
// work it does not measure (a copy's load between rounds, say) and let them go on
// for the next measured moment. A shell that is not in that group holds them: it
// reads from the benchmark, and when the benchmark ends, however it ends (an abort,
// a kill), the read ends and the shell kills the whole group, workers held still
// included.
class BusyMachine {
public:
    BusyMachine();
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // Whether stress-ng runs; the reason is printed when it could not start.
    bool running() const;
    // The workers hold still / go on.
    void pause();
    void resume();
    // "every processor kept busy by stress-ng --cpu 0 (8 workers)"
    static QString name();

private:
    QProcess m_guard;
    pid_t m_group = 0; // stress-ng's process group, 0 while none runs
};
