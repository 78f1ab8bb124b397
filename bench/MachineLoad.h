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
#include <functional>
#include <utility>

// The machine's load and the busy runs of the benchmarks.

// The calling thread's time on a processor and waiting for one, in ns (schedstat).
inline std::pair<qint64, qint64> threadSchedule() {
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> fields = file.readAll().split(' ');
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}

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
    // Also keeps the widest gap that began within the first `earlyMs` (none for 0).
    explicit StallWatch(qint64 earlyMs = 0)
        : m_earlyNs(earlyMs * 1000000) {
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    // Called at each tick with the ms since start(): a benchmark's own work on the beat.
    void onTick(std::function<void(qint64 ms)> each) { m_each = std::move(each); }
    void start() {
        m_clock.start();
        m_last = 0;
        m_widest = 0;
        m_widestEarly = 0;
        m_ticker.start();
    }
    // The widest gap in ms.
    double stop() {
        tick();
        m_ticker.stop();
        return double(m_widest) / 1e6;
    }
    // The widest gap that began within the first `earlyMs`, in ms.
    double widestEarly() const { return double(m_widestEarly) / 1e6; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_widest = std::max(m_widest, now - m_last);
        if (m_last < m_earlyNs)
            m_widestEarly = std::max(m_widestEarly, now - m_last);
        m_last = now;
        if (m_each)
            m_each(now / 1000000);
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    std::function<void(qint64)> m_each;
    qint64 m_earlyNs = 0;
    qint64 m_last = 0;
    qint64 m_widest = 0;
    qint64 m_widestEarly = 0;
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
