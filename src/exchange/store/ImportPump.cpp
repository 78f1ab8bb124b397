#include "ImportPump.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

namespace {

// Rows waiting to be stored: enough to keep the storing busy, few enough to
// cost little memory (a row holds at most about 100 KB of checked text).
constexpr size_t maxQueued = 256;
// How often a storing thread waiting for rows looks whether the import was stopped.
constexpr auto stopLookInterval = std::chrono::milliseconds(10);

} // namespace

ImportPump::ImportPump(Store store, Progress progress, const std::atomic<bool>& stop)
    : m_store(std::move(store))
    , m_progress(std::move(progress))
    , m_stop(stop) {}

bool ImportPump::hand(QVariantList&& values) {
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_halt.load() || m_rows.size() < maxQueued; });
        if (m_halt.load())
            return false;
        m_rows.push_back(std::move(values));
    }
    m_arrived.notify_one();
    return true;
}

void ImportPump::halt() {
    {
        const std::lock_guard lock(m_mutex);
        m_halt = true;
    }
    m_room.notify_all();
}

void ImportPump::tellProgress() {
    const int percent = m_percent.load();
    if (m_progress && percent >= 0 && percent != m_shown)
        m_progress(m_shown = percent);
}

bool ImportPump::run(const Read& read) {
    std::exception_ptr readFailure;
    std::thread reader([&] {
        try {
            read(m_halt, [this](int percent) { m_percent = percent; });
        } catch (...) {
            readFailure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_readingEnded = true;
        }
        m_arrived.notify_one();
    });
    std::exception_ptr storeFailure;
    while (!m_stop.load()) {
        tellProgress();
        QVariantList row;
        {
            std::unique_lock lock(m_mutex);
            m_arrived.wait_for(lock, stopLookInterval, [this] { return !m_rows.empty() || m_readingEnded; });
            if (m_rows.empty()) {
                if (m_readingEnded)
                    break;
                continue;
            }
            row = std::move(m_rows.front());
            m_rows.pop_front();
        }
        m_room.notify_one();
        try {
            m_store(row);
        } catch (...) {
            storeFailure = std::current_exception();
            break;
        }
    }
    // Halted or ended, the reading ends soon: a full queue no longer holds it.
    halt();
    reader.join();
    tellProgress();
    if (storeFailure)
        std::rethrow_exception(storeFailure);
    if (readFailure)
        std::rethrow_exception(readFailure);
    return m_stop.load();
}
