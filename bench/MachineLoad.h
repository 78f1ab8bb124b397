#pragma once

#include "BusyMachine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// The machine's load and the busy runs of the benchmarks.

// The load averages of 1, 5 and 15 minutes, as /proc/loadavg states them.
inline QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).section(u' ', 0, 2)
                                          : QStringLiteral("?");
}

// The longest time this thread handled no event between start() and stop(): the
// widest gap between the ticks of a 10 ms timer, the gap up to stop() included.
class StallWatch {
public:
    StallWatch() {
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_widest = 0;
        m_ticker.start();
    }
    // The widest gap in ms.
    double stop() {
        tick();
        m_ticker.stop();
        return double(m_widest) / 1e6;
    }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_widest = std::max(m_widest, now - m_last);
        m_last = now;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_widest = 0;
};

// The same watch over `ms` with nothing running on this thread: what the machine
// itself leaves between the ticks, the floor of a stall.
inline double idleStallMs(int ms) {
    StallWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return watch.stop();
}
