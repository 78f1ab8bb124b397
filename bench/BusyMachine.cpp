#include "BusyMachine.h"

#include <QThread>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// setsid puts stress-ng in a session and process group of its own without forking (a
// background job of a shell without job control leads no group), so $! numbers the
// group. The read returns when the benchmark closes its end, or when the system does
// as the benchmark ends; SIGKILL ends workers held still too. Should the group not be
// made yet, setsid itself is killed.
const char* const kGuard = "setsid stress-ng --cpu 0 --quiet & echo $!; read -r _; "
                           "kill -KILL -$! 2>/dev/null || kill -KILL $! 2>/dev/null; wait";

} // namespace

BusyMachine::BusyMachine() {
    m_guard.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(kGuard)});
    if (!m_guard.waitForStarted() || !m_guard.waitForReadyRead()) {
        std::printf("\nstress-ng could not be started: %s\n", qPrintable(m_guard.errorString()));
        return;
    }
    const pid_t group = pid_t(m_guard.readLine().trimmed().toLongLong());
    // Its workers take a moment to occupy every processor; by then setsid has made the group.
    QThread::sleep(3);
    if (group <= 0 || ::kill(-group, 0) != 0) {
        std::printf("\nstress-ng could not be started\n");
        return;
    }
    m_group = group;
}

BusyMachine::~BusyMachine() {
    if (m_guard.state() == QProcess::NotRunning)
        return;
    m_guard.closeWriteChannel();
    m_guard.waitForFinished();
}

bool BusyMachine::running() const {
    return m_group > 0 && m_guard.state() == QProcess::Running;
}

void BusyMachine::pause() {
    if (running())
        ::kill(-m_group, SIGSTOP);
}

void BusyMachine::resume() {
    if (running())
        ::kill(-m_group, SIGCONT);
}

QString BusyMachine::name() {
    return QStringLiteral("every processor kept busy by stress-ng --cpu 0 (%1 workers)")
        .arg(QThread::idealThreadCount());
}
