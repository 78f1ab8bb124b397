#include "BusyMachine.h"

#include <QThread>
#include <csignal>
#include <cstdio>
#include <unistd.h>

BusyMachine::BusyMachine() {
    m_stress.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_stress.start(QStringLiteral("stress-ng"),
                   {QStringLiteral("--cpu"), QStringLiteral("0"), QStringLiteral("--quiet")});
    if (!m_stress.waitForStarted()) {
        std::printf("\nstress-ng could not be started: %s\n", qPrintable(m_stress.errorString()));
        return;
    }
    // Its workers take a moment to occupy every processor.
    QThread::sleep(3);
}

BusyMachine::~BusyMachine() {
    if (!running())
        return;
    resume();
    ::kill(-pid_t(m_stress.processId()), SIGTERM);
    m_stress.waitForFinished();
}

bool BusyMachine::running() const {
    return m_stress.state() == QProcess::Running;
}

void BusyMachine::pause() {
    if (running())
        ::kill(-pid_t(m_stress.processId()), SIGSTOP);
}

void BusyMachine::resume() {
    if (running())
        ::kill(-pid_t(m_stress.processId()), SIGCONT);
}

QString BusyMachine::name() {
    return QStringLiteral("every processor kept busy by stress-ng --cpu 0 (%1 workers)")
        .arg(QThread::idealThreadCount());
}
