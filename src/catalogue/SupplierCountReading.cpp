#include "SupplierCountReading.h"

#include "Database.h"
#include "LeftThreads.h"
#include "TestHold.h"
#include "ThreadHandOver.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The count passes each page once: a small cache, freed with the connection.
constexpr qint64 kReaderCacheKiB = 8 * 1024;

TestHold testHold;

} // namespace

// What the thread and its owner share; the thread may outlive the owner.
struct SupplierCountReading::Shared {
    std::mutex mutex;
    QObject* context = nullptr; // cleared by the owner before it goes
    Done done;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> ended{false};
    std::thread thread;

    void deliver(const std::shared_ptr<Shared>& self, const SupplierCounts::Counts& counts,
                 std::exception_ptr failure) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!context || stop->load())
            return;
        // The owner sets `stop` on the context's thread as it goes: a call that
        // arrives after that finds it set.
        ThreadHandOver::post(context, [self, counts, failure] {
            if (!self->stop->load())
                self->done(counts, failure);
        });
    }
};

SupplierCountReading::SupplierCountReading(Database& db, QObject* context, Done done)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->context = context;
    m_shared->done = std::move(done);
    m_shared->thread =
        std::thread([shared = m_shared, open = db.readingOpener(), busyTimeout = db.busyTimeout()] {
            SupplierCounts::Counts counts;
            std::exception_ptr failure;
            try {
                testHold.run();
                Database reader;
                reader.setBusyTimeout(busyTimeout);
                open(reader);
                reader.limitPageCache(kReaderCacheKiB);
                reader.stopWhen(shared->stop);
                if (!shared->stop->load())
                    counts = SupplierCounts::read(reader);
            } catch (...) {
                failure = std::current_exception();
            }
            shared->deliver(shared, counts, failure);
            shared->ended = true;
        });
}

SupplierCountReading::~SupplierCountReading() {
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->context = nullptr;
        m_shared->stop->store(true);
    }
    if (m_shared->ended.load()) {
        m_shared->thread.join();
    } else {
        LeftThreads::adopt(std::move(m_shared->thread), [shared = m_shared] { return shared->ended.load(); });
    }
}

void SupplierCountReading::setHoldForTesting(std::function<void()> hold) {
    testHold.set(std::move(hold));
}
