#include "ThreadWaitTrace.h"

#include <QMap>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kMostSamples = 2048;
constexpr int kMostFrames = 24;
constexpr qint64 kLateNs = 60'000'000;
constexpr qint64 kSampleEveryNs = 20'000'000;

struct Sample {
    long task; // the thread that took it
    qint64 takenNs;
    qint64 sentNs;
    int depth;
    void* frames[kMostFrames];
};

Sample g_samples[kMostSamples];
std::atomic<int> g_sampleCount{0};

// Where the kernel keeps the traced thread while it is late, read by the watch thread: a
// thread blocked in the kernel (a page read from the disk, a lock) takes no signal there.
constexpr int kMostKernelLooks = 512;
struct KernelLook {
    long task;
    qint64 takenNs;
    char state;
    char name[20];
    char wchan[48];
};
KernelLook g_kernelLooks[kMostKernelLooks];
std::atomic<int> g_kernelLookCount{0};
long g_tracedTaskId = 0;
// The watch thread's own longest time between two of its 5 ms looks since the last tick:
// as long as the wait, the whole process stood still, not the traced thread alone.
std::atomic<qint64> g_watchGapNs{0};
std::atomic<qint64> g_lastTickNs{0};
std::atomic<qint64> g_sentNs{0};
pthread_t g_traced;

qint64 nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void takeSample(int) {
    const int slot = g_sampleCount.fetch_add(1);
    if (slot >= kMostSamples)
        return;
    Sample& sample = g_samples[slot];
    sample.task = long(::syscall(SYS_gettid));
    sample.takenNs = nowNs();
    sample.sentNs = g_sentNs.load();
    sample.depth = backtrace(sample.frames, kMostFrames);
}

// On a processor, and runnable but not run, in ns, as the kernel counted for this thread.
std::pair<qint64, qint64> schedTimes() {
    FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    long long onCpu = 0, waiting = 0;
    if (file) {
        if (std::fscanf(file, "%lld %lld", &onCpu, &waiting) != 2)
            onCpu = waiting = 0;
        std::fclose(file);
    }
    return {onCpu, waiting};
}

// A thread's state letter (R, S, D) and the kernel function it waits in.
void lookIntoKernel(qint64 now, long task) {
    const int slot = g_kernelLookCount.load();
    if (slot >= kMostKernelLooks)
        return;
    KernelLook& look = g_kernelLooks[slot];
    look.task = task;
    look.takenNs = now;
    look.state = '?';
    look.name[0] = 0;
    look.wchan[0] = 0;
    char path[96];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/wchan", task);
    if (const int file = ::open(path, O_RDONLY | O_CLOEXEC); file >= 0) {
        const ssize_t read = ::read(file, look.wchan, sizeof look.wchan - 1);
        look.wchan[read > 0 ? read : 0] = 0;
        ::close(file);
    }
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", task);
    if (const int file = ::open(path, O_RDONLY | O_CLOEXEC); file >= 0) {
        char stat[512];
        const ssize_t read = ::read(file, stat, sizeof stat - 1);
        ::close(file);
        stat[read > 0 ? read : 0] = 0;
        const char* begin = std::strchr(stat, '(');
        if (const char* end = std::strrchr(stat, ')'); begin && end && end[1] == ' ') {
            look.state = end[2];
            std::snprintf(look.name, sizeof look.name, "%.*s", int(end - begin - 1), begin + 1);
        }
    }
    g_kernelLookCount.store(slot + 1);
}

// Every thread of the process but the traced one and the caller: where the kernel keeps
// it, and its stack by the same signal.
void lookAtOtherThreads(qint64 now) {
    const long self = long(::syscall(SYS_gettid));
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent* entry = ::readdir(tasks)) {
        const long task = std::strtol(entry->d_name, nullptr, 10);
        if (task <= 0 || task == self || task == g_tracedTaskId)
            continue;
        lookIntoKernel(now, task);
        ::syscall(SYS_tgkill, ::getpid(), task, SIGPROF);
    }
    ::closedir(tasks);
}

// The calling thread's major page faults: pages it waited for the disk to read.
qint64 majorFaults() {
    FILE* file = std::fopen("/proc/thread-self/stat", "r");
    if (!file)
        return 0;
    char stat[1024];
    const size_t read = std::fread(stat, 1, sizeof stat - 1, file);
    std::fclose(file);
    stat[read] = 0;
    const char* end = std::strrchr(stat, ')');
    long long faults = 0;
    // After the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt.
    if (!end || std::sscanf(end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %lld", &faults) != 1)
        return 0;
    return faults;
}

// "lib(_ZN3Foo3barEv+0x12) [0x...]" as "Foo::bar()", or the library when no name is known.
QString frameName(const char* symbol) {
    const QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(u'('), plus = text.indexOf(u'+', open);
    if (open < 0 || plus <= open + 1)
        return text.section(u'/', -1).section(u' ', 0, 0);
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLatin1();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    QString name = status == 0 && plain ? QString::fromLatin1(plain) : QString::fromLatin1(mangled);
    std::free(plain);
    return name.left(110);
}

QString stackText(const Sample& sample) {
    char** symbols = backtrace_symbols(sample.frames, sample.depth);
    QStringList names;
    // The first two frames are this file's handler and the signal's return.
    for (int i = 2; i < sample.depth && symbols; ++i)
        names << frameName(symbols[i]);
    std::free(symbols);
    return names.join(QStringLiteral(" <- "));
}

} // namespace

ThreadWaitTrace::ThreadWaitTrace(qint64 reportOverMs)
    : m_reportOverNs(reportOverMs * 1000000) {
    void* warm[4];
    backtrace(warm, 4); // loads the unwinder before a signal needs it
    g_traced = pthread_self();
    g_tracedTaskId = long(::syscall(SYS_gettid));
    m_lastMajorFaults = majorFaults();
    struct sigaction action {};
    action.sa_handler = takeSample;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    m_lastTickNs = nowNs();
    std::tie(m_lastCpuNs, m_lastRunnableNs) = schedTimes();
    g_lastTickNs = m_lastTickNs;
    g_sampleCount = 0;
    g_kernelLookCount = 0;
    m_watcher = std::thread([this] { watch(); });
}

ThreadWaitTrace::~ThreadWaitTrace() {
    m_stop = true;
    m_watcher.join();
    signal(SIGPROF, SIG_IGN);
}

void ThreadWaitTrace::watch() {
    qint64 lastSent = 0;
    qint64 othersSeenFor = 0;
    qint64 lastLook = nowNs();
    const timespec pause{0, 5'000'000};
    while (!m_stop) {
        nanosleep(&pause, nullptr);
        const qint64 now = nowNs();
        if (now - lastLook > g_watchGapNs.load())
            g_watchGapNs = now - lastLook;
        lastLook = now;
        if (now - g_lastTickNs.load() > kLateNs && now - lastSent >= kSampleEveryNs) {
            lastSent = now;
            g_sentNs = now;
            // Looked at first: the signal wakes a thread that sleeps where a signal may reach it.
            lookIntoKernel(now, g_tracedTaskId);
            pthread_kill(g_traced, SIGPROF);
            // Once a wait, what every other thread does: which of them holds what the traced
            // thread waits for.
            if (othersSeenFor != g_lastTickNs.load()) {
                othersSeenFor = g_lastTickNs.load();
                lookAtOtherThreads(now);
            }
        }
    }
}

QString ThreadWaitTrace::tick() {
    sigset_t profiling;
    sigemptyset(&profiling);
    sigaddset(&profiling, SIGPROF);
    pthread_sigmask(SIG_BLOCK, &profiling, nullptr);
    const qint64 now = nowNs();
    g_lastTickNs = now;
    const auto [cpu, runnable] = schedTimes();
    const qint64 faults = majorFaults();
    const qint64 gap = now - m_lastTickNs;
    QString report;
    if (gap > m_reportOverNs) {
        const qint64 onCpu = cpu - m_lastCpuNs, waiting = runnable - m_lastRunnableNs;
        const qint64 asleep = std::max<qint64>(0, gap - onCpu - waiting);
        ++m_longWaits;
        m_onCpuNs += onCpu;
        m_runnableNs += waiting;
        m_asleepNs += asleep;
        report =
            QStringLiteral("waited %1 ms: on a processor %2 ms, runnable and not run %3 ms, asleep %4 ms")
                .arg(gap / 1000000)
                .arg(onCpu / 1000000)
                .arg(waiting / 1000000)
                .arg(asleep / 1000000);
        QMap<QString, int> stacks;
        qint64 latestDelivery = 0;
        const int taken = std::min(g_sampleCount.load(), kMostSamples);
        for (int i = 0; i < taken; ++i) {
            if (g_samples[i].takenNs < m_lastTickNs)
                continue;
            const QString where = g_samples[i].task == g_tracedTaskId
                                      ? QString()
                                      : QStringLiteral("other thread %1: ").arg(g_samples[i].task);
            ++stacks[where + stackText(g_samples[i])];
            if (!where.isEmpty())
                continue;
            latestDelivery = std::max(latestDelivery, g_samples[i].takenNs - g_samples[i].sentNs);
        }
        report += QStringLiteral(" (signal taken at most %1 ms after it was sent); major page faults %2; the "
                                 "watch thread's longest pause %3 ms")
                      .arg(latestDelivery / 1000000)
                      .arg(faults - m_lastMajorFaults)
                      .arg(g_watchGapNs.load() / 1000000);
        QMap<QString, int> kernel;
        const int looked = std::min(g_kernelLookCount.load(), kMostKernelLooks);
        for (int i = 0; i < looked; ++i)
            if (g_kernelLooks[i].takenNs >= m_lastTickNs)
                ++kernel[(g_kernelLooks[i].task == g_tracedTaskId
                              ? QString()
                              : QStringLiteral("other thread %1 (%2) ")
                                    .arg(g_kernelLooks[i].task)
                                    .arg(QString::fromLocal8Bit(g_kernelLooks[i].name))) +
                         QStringLiteral("%1 %2")
                             .arg(QLatin1Char(g_kernelLooks[i].state))
                             .arg(QString::fromLatin1(g_kernelLooks[i].wchan).trimmed())];
        QStringList waitedIn;
        for (auto it = kernel.cbegin(); it != kernel.cend(); ++it)
            waitedIn << QStringLiteral("%1x %2").arg(it.value()).arg(it.key());
        if (!waitedIn.isEmpty())
            report += QStringLiteral("\n          in the kernel: ") + waitedIn.join(QStringLiteral(", "));
        for (auto it = stacks.cbegin(); it != stacks.cend(); ++it)
            report += QStringLiteral("\n          %1x %2").arg(it.value()).arg(it.key());
    }
    g_sampleCount = 0;
    g_kernelLookCount = 0;
    g_watchGapNs = 0;
    m_lastTickNs = now;
    m_lastMajorFaults = faults;
    m_lastCpuNs = cpu;
    m_lastRunnableNs = runnable;
    pthread_sigmask(SIG_UNBLOCK, &profiling, nullptr);
    return report;
}
