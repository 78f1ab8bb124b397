#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Where a process's memory goes over a stretch of work: a thread samples, every
// 20 ms, the resident size, what the heaps hand out, what SQLite holds (its page
// caches among it) and a mark the work sets (its phase, its share done). Printed
// once stopped: a line a second and the sample at the resident peak, so that a
// peak is put down to the part that holds it.
class MemoryTimeline {
public:
    struct Sample {
        double seconds = 0;
        double residentMb = 0;
        double heapMb = 0;   // handed out by malloc and not freed (small blocks and mapped ones)
        double sqliteMb = 0; // held by SQLite: page caches, statements, schema
        const char* phase = "";
        int percent = -1;
    };

    void start() {
        m_stop = false;
        m_begin = std::chrono::steady_clock::now();
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                const Sample sample = take();
                {
                    const std::lock_guard lock(m_mutex);
                    m_samples.push_back(sample);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }

    void mark(const char* phase, int percent = -1) {
        m_phase = phase;
        m_percent = percent;
    }

    // Stops sampling and prints what was seen under `title`.
    void stopAndPrint(const char* title) {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        const std::lock_guard lock(m_mutex);
        if (m_samples.empty())
            return;
        std::printf("  memory timeline of %s (resident / heap in use / SQLite, MB):\n", title);
        double nextSecond = 0;
        const Sample* peak = &m_samples.front();
        for (const Sample& sample : m_samples) {
            if (sample.residentMb > peak->residentMb)
                peak = &sample;
            if (sample.seconds >= nextSecond) {
                print(sample, "   ");
                nextSecond = sample.seconds + 1;
            }
        }
        print(*peak, "   peak:");
        m_samples.clear();
    }

private:
    Sample take() const {
        Sample sample;
        sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count();
        sample.residentMb = residentMb();
#ifdef __GLIBC__
        const struct mallinfo2 heap = mallinfo2();
        sample.heapMb = double(heap.uordblks + heap.hblkhd) / 1048576.0;
#endif
        sample.sqliteMb = double(sqlite3_memory_used()) / 1048576.0;
        sample.phase = m_phase.load();
        sample.percent = m_percent.load();
        return sample;
    }

    static double residentMb() {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.value(1).toDouble() * 4096.0 / 1048576.0;
    }

    static void print(const Sample& sample, const char* prefix) {
        std::printf("%s %6.1f s  %4.0f / %4.0f / %3.0f  %s %d\n", prefix, sample.seconds, sample.residentMb,
                    sample.heapMb, sample.sqliteMb, sample.phase, sample.percent);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<const char*> m_phase{""};
    std::atomic<int> m_percent{-1};
    std::chrono::steady_clock::time_point m_begin;
    std::mutex m_mutex;
    std::vector<Sample> m_samples;
};
