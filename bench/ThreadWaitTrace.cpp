#include "ThreadWaitTrace.h"

#include <QMap>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <time.h>

namespace {

constexpr int kMostSamples = 2048;
constexpr int kMostFrames = 24;
constexpr qint64 kLateNs = 60'000'000;
constexpr qint64 kSampleEveryNs = 20'000'000;

struct Sample {
    qint64 takenNs;
    qint64 sentNs;
    int depth;
    void* frames[kMostFrames];
};

Sample g_samples[kMostSamples];
std::atomic<int> g_sampleCount{0};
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
    struct sigaction action {};
    action.sa_handler = takeSample;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    m_lastTickNs = nowNs();
    std::tie(m_lastCpuNs, m_lastRunnableNs) = schedTimes();
    g_lastTickNs = m_lastTickNs;
    g_sampleCount = 0;
    m_watcher = std::thread([this] { watch(); });
}

ThreadWaitTrace::~ThreadWaitTrace() {
    m_stop = true;
    m_watcher.join();
    signal(SIGPROF, SIG_IGN);
}

void ThreadWaitTrace::watch() {
    qint64 lastSent = 0;
    const timespec pause{0, 5'000'000};
    while (!m_stop) {
        nanosleep(&pause, nullptr);
        const qint64 now = nowNs();
        if (now - g_lastTickNs.load() > kLateNs && now - lastSent >= kSampleEveryNs) {
            lastSent = now;
            g_sentNs = now;
            pthread_kill(g_traced, SIGPROF);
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
            ++stacks[stackText(g_samples[i])];
            latestDelivery = std::max(latestDelivery, g_samples[i].takenNs - g_samples[i].sentNs);
        }
        report +=
            QStringLiteral(" (signal taken at most %1 ms after it was sent)").arg(latestDelivery / 1000000);
        for (auto it = stacks.cbegin(); it != stacks.cend(); ++it)
            report += QStringLiteral("\n          %1x %2").arg(it.value()).arg(it.key());
    }
    g_sampleCount = 0;
    m_lastTickNs = now;
    m_lastCpuNs = cpu;
    m_lastRunnableNs = runnable;
    pthread_sigmask(SIG_UNBLOCK, &profiling, nullptr);
    return report;
}
