#include "ImportPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

// Rows waiting to be stored: enough to keep the storing busy, few enough to
// cost little memory (a row holds at most about 100 KB of checked text).
constexpr size_t maxQueued = 256;
// The longest step of storing before the events are handled again.
constexpr qint64 stepMilliseconds = 25;
// How often an idle step looks again, waiting for the reading.
constexpr int idleMilliseconds = 10;

} // namespace

ImportPump::ImportPump(Store store, Progress progress, const std::atomic<bool>& stop)
    : m_store(std::move(store))
    , m_progress(std::move(progress))
    , m_stop(stop) {}

bool ImportPump::hand(QVariantList&& values) {
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [this] { return m_halt.load() || m_rows.size() < maxQueued; });
    if (m_halt.load())
        return false;
    m_rows.push_back(std::move(values));
    return true;
}

void ImportPump::halt() {
    {
        const std::lock_guard lock(m_mutex);
        m_halt = true;
    }
    m_room.notify_all();
}

bool ImportPump::run(const Read& read) {
    std::exception_ptr readFailure;
    const std::unique_ptr<QThread> reader(QThread::create([&] {
        try {
            read(m_halt, [this](int percent) { m_percent = percent; });
        } catch (...) {
            readFailure = std::current_exception();
        }
        const std::lock_guard lock(m_mutex);
        m_readingEnded = true;
    }));
    QEventLoop loop;
    QTimer timer;
    bool finished = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (step()) {
            finished = true;
            loop.quit();
        } else
            timer.setInterval(m_storedLastStep ? 0 : idleMilliseconds);
    });
    reader->start();
    timer.start(0);
    loop.exec();
    timer.stop();
    // Halted or ended, the reading ends soon: a full queue no longer holds it.
    halt();
    reader->wait();
    if (m_storeFailure)
        std::rethrow_exception(m_storeFailure);
    if (readFailure)
        std::rethrow_exception(readFailure);
    // A loop ended from outside (the program quitting) leaves rows unstored: as good as stopped.
    return m_stop.load() || !finished;
}

bool ImportPump::step() {
    // A message box opened from a step's progress handles events too: no step within a step.
    if (m_inStep)
        return false;
    m_inStep = true;
    m_storedLastStep = false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!m_halt.load() && !m_stop.load() && elapsed.elapsed() < stepMilliseconds) {
        QVariantList row;
        {
            const std::lock_guard lock(m_mutex);
            if (m_rows.empty())
                break;
            row = std::move(m_rows.front());
            m_rows.pop_front();
        }
        m_room.notify_one();
        try {
            m_store(row);
        } catch (...) {
            m_storeFailure = std::current_exception();
            halt();
            break;
        }
        m_storedLastStep = true;
    }
    const int percent = m_percent.load();
    if (m_progress && percent >= 0 && percent != m_shown)
        m_progress(m_shown = percent);
    if (m_stop.load())
        halt();
    bool done = false;
    {
        const std::lock_guard lock(m_mutex);
        done = m_readingEnded && (m_rows.empty() || m_halt.load());
    }
    m_inStep = false;
    return done;
}

void ImportPump::runWhileEventsRun(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}
