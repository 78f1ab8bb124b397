#include "HeapTrim.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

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
    }

    void ask(std::shared_ptr<void> held = {}) {
        {
            const std::lock_guard lock(m_mutex);
            if (held)
                m_held.push_back(std::move(held));
            m_asked = true;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    void waitUntilDone() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_asked && !m_trimming; });
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [this] { return m_asked || m_stopping; });
            if (m_stopping)
                return;
            m_asked = false;
            m_trimming = true;
            std::vector<std::shared_ptr<void>> held;
            held.swap(m_held);
            lock.unlock();
            // Freed here, before the trim that hands their pages back.
            held.clear();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            lock.lock();
            m_trimming = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_trimming = false;
    bool m_stopping = false;
    std::vector<std::shared_ptr<void>> m_held; // to be freed by the next trim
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

} // namespace HeapTrim
