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
    if (!started())
        return;
    resume();
    ::kill(-pid_t(m_stress.processId()), SIGTERM);
    m_stress.waitForFinished();
}

bool BusyMachine::started() const {
    return m_stress.state() == QProcess::Running;
}

void BusyMachine::pause() {
    if (started())
        ::kill(-pid_t(m_stress.processId()), SIGSTOP);
}

void BusyMachine::resume() {
    if (started())
        ::kill(-pid_t(m_stress.processId()), SIGCONT);
}

QByteArray BusyMachine::title() {
    return QStringLiteral("every processor kept busy by stress-ng --cpu 0 (%1 workers)")
        .arg(QThread::idealThreadCount())
        .toUtf8();
}
