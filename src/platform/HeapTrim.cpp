#include "HeapTrim.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// How long no trim is asked for before one runs. A trim holds each heap's lock while it
// hands that heap's free pages back, the window thread's heap among them, for hundreds of
// ms on a busy machine; the requests come as work ends (a load, an import, an export), when
// the window's thread is busiest showing what it did, and often several in a row.
constexpr auto kQuietSpell = std::chrono::seconds(2);

// Set once the trimmer is gone at the program's end: a load's thread left to finish then
// still lets go of its deferral.
std::atomic<bool> trimmerGone{false};

// One thread for the program's life, started by the first request and joined at its end.
class Trimmer {
public:
    ~Trimmer() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        trimmerGone = true;
    }

    void ask(std::shared_ptr<void> held = {}) {
        {
            const std::lock_guard lock(m_mutex);
            if (held)
                m_held.push_back(std::move(held));
            m_asked = true;
            m_lastAsked = Clock::now();
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    void waitUntilDone() {
        std::unique_lock lock(m_mutex);
        // Someone waits: the trim asked for runs without its quiet spell.
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_asked && !m_trimming && m_held.empty(); });
        --m_waiting;
    }

    int trimsDone() const { return m_trimsDone.load(); }

    void defer() {
        const std::lock_guard lock(m_mutex);
        ++m_deferrals;
    }

    void stopDeferring() {
        {
            const std::lock_guard lock(m_mutex);
            if (--m_deferrals == 0)
                m_lastAsked = Clock::now();
        }
        m_changed.notify_all();
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_held.empty()) {
                // Freed at once: each heap is locked only a block at a time for it.
                std::vector<std::shared_ptr<void>> held;
                held.swap(m_held);
                lock.unlock();
                held.clear();
                lock.lock();
                m_changed.notify_all();
            } else if (m_asked &&
                       (m_waiting > 0 || (m_deferrals == 0 && Clock::now() >= m_lastAsked + kQuietSpell))) {
                m_asked = false;
                m_trimming = true;
                lock.unlock();
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                ++m_trimsDone;
                lock.lock();
                m_trimming = false;
                m_changed.notify_all();
            } else if (m_asked && m_deferrals == 0) {
                // Woken early by another request (which moves the end of the spell) or a waiter.
                m_changed.wait_until(lock, m_lastAsked + kQuietSpell);
            } else {
                m_changed.wait(lock);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_trimming = false;
    bool m_stopping = false;
    int m_waiting = 0;
    int m_deferrals = 0;
    Clock::time_point m_lastAsked;
    std::atomic<int> m_trimsDone{0};
    std::vector<std::shared_ptr<void>> m_held; // to be freed before the next trim
    std::thread m_thread;
};

Trimmer& trimmer() {
    static Trimmer instance;
    return instance;
}

} // namespace

namespace HeapTrim {

void soon() {
    trimmer().ask();
}

void freeThenTrim(std::shared_ptr<void> held) {
    trimmer().ask(std::move(held));
}

void waitUntilDone() {
    trimmer().waitUntilDone();
}

int trimsDone() {
    return trimmer().trimsDone();
}

Deferral::Deferral() {
    if (!trimmerGone)
        trimmer().defer();
}

Deferral::~Deferral() {
    if (!trimmerGone)
        trimmer().stopDeferring();
}

} // namespace HeapTrim
