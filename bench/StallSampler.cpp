#include "StallSampler.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace {

constexpr int kDepth = 48;
constexpr int kMostSamples = 64;
constexpr qint64 kLateMs = 60;
constexpr qint64 kAgainMs = 100;

struct Sample {
    qint64 lateMs = 0;
    int depth = 0;
    void* frames[kDepth] = {};
};

// Written only by the signal handler on the window's thread, read there too.
Sample samples[kMostSamples];
std::atomic<int> sampleCount{0};
std::atomic<qint64> lastAliveNs{0};
std::atomic<qint64> pendingLateMs{0};
pthread_t windowThread;

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void recordStack(int) {
    const int index = sampleCount.load();
    if (index >= kMostSamples)
        return;
    Sample& sample = samples[index];
    sample.lateMs = pendingLateMs.load();
    sample.depth = backtrace(sample.frames, kDepth);
    sampleCount.store(index + 1);
}

} // namespace

StallSampler::StallSampler() {
    windowThread = pthread_self();
    // backtrace() loads its unwinder on first use: not in the handler.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action = {};
    action.sa_handler = recordStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGURG, &action, nullptr);
    lastAliveNs = nowNs();
    m_alive.setInterval(10);
    QObject::connect(&m_alive, &QTimer::timeout, [] { lastAliveNs = nowNs(); });
    m_alive.start();
    m_watcher = std::thread([this] { watch(); });
}

StallSampler::~StallSampler() {
    m_stop = true;
    m_watcher.join();
}

void StallSampler::watch() {
    qint64 sampledAlive = 0;
    qint64 nextLateMs = 0;
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_armed)
            continue;
        const qint64 alive = lastAliveNs.load();
        const qint64 lateMs = (nowNs() - alive) / 1000000;
        // Once at 60 ms late, then every 100 ms while the same stall lasts.
        if (alive != sampledAlive)
            nextLateMs = kLateMs;
        if (lateMs < nextLateMs)
            continue;
        sampledAlive = alive;
        nextLateMs = lateMs + kAgainMs;
        pendingLateMs = lateMs;
        pthread_kill(windowThread, SIGURG);
    }
}

void StallSampler::arm() {
    lastAliveNs = nowNs();
    sampleCount = 0;
    m_armed = true;
}

void StallSampler::disarm() {
    m_armed = false;
}

void StallSampler::report(const char* title) {
    const int count = sampleCount.load();
    std::printf("    stacks of the window's thread, %s: %d\n", title, count);
    for (int i = 0; i < count; ++i) {
        const Sample& sample = samples[i];
        std::printf("    -- %lld ms late\n", static_cast<long long>(sample.lateMs));
        for (int frame = 0; frame < sample.depth; ++frame) {
            Dl_info info = {};
            if (dladdr(sample.frames[frame], &info) && info.dli_fname) {
                const auto offset = static_cast<const char*>(sample.frames[frame]) -
                                    static_cast<const char*>(info.dli_fbase) - 1;
                std::printf("       %s+0x%tx %s\n", info.dli_fname, offset,
                            info.dli_sname ? info.dli_sname : "");
            } else {
                std::printf("       %p\n", sample.frames[frame]);
            }
        }
    }
    std::fflush(stdout);
    sampleCount = 0;
}
