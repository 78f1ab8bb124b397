#pragma once

#include <QProcess>

// Every processor kept busy by `stress-ng --cpu 0` (a worker per processor at the
// normal priority) from construction to destruction. The workers run in a process
// group of their own, so that a benchmark can hold them still while it waits for
// work it does not measure (a copy's load between rounds, say) and let them go on
// for the next measured moment.
class BusyMachine {
public:
    BusyMachine();
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // Whether stress-ng started; the reason is printed when it did not.
    bool started() const;
    // The workers hold still / go on.
    void pause();
    void resume();
    // A title for the run's output, "every processor kept busy ...".
    static QByteArray title();

private:
    QProcess m_stress;
};
