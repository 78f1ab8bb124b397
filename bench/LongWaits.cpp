#include "LongWaits.h"

#include <cstdio>

LongWaits::LongWaits(QString title)
    : m_title(std::move(title)) {}

LongWaits::~LongWaits() {
    stop();
}

void LongWaits::start() {
    stop();
    m_trace = std::make_unique<ThreadWaitTrace>(100);
}

void LongWaits::tick() {
    if (!m_trace)
        return;
    const QString wait = m_trace->tick();
    if (!wait.isEmpty())
        std::printf("    %s: %s\n", qPrintable(m_title), qPrintable(wait));
}

void LongWaits::stop() {
    if (!m_trace)
        return;
    tick(); // the wait up to the end of the watch
    m_waits += m_trace->longWaits();
    m_ranMs += m_trace->onCpuMs();
    m_runnableMs += m_trace->runnableMs();
    m_blockedMs += m_trace->asleepMs();
    m_trace.reset();
    std::fflush(stdout);
}

QString LongWaits::summary() const {
    return QStringLiteral("%1: %2 waits over 100 ms, %3 ms in all: ran %4 ms, waited for a processor %5 ms, "
                          "blocked %6 ms")
        .arg(m_title)
        .arg(m_waits)
        .arg(m_ranMs + m_runnableMs + m_blockedMs, 0, 'f', 0)
        .arg(m_ranMs, 0, 'f', 0)
        .arg(m_runnableMs, 0, 'f', 0)
        .arg(m_blockedMs, 0, 'f', 0);
}
