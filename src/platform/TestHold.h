#pragma once

#include <functional>
#include <mutex>

// A point where a test holds a worker thread: set from the test's thread, run on
// the worker's, so both go through a lock.
class TestHold {
public:
    void set(std::function<void()> hold) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = std::move(hold);
    }

    void run() const {
        std::function<void()> hold;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            hold = m_hold;
        }
        if (hold)
            hold();
    }

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_hold;
};
