#pragma once

#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

// Carries the rows of an import from a thread that reads and checks them to the
// thread of the data file's connection, which stores them in short steps and
// handles its events between the steps: the windows stay painted and a click
// can stop the import, while the connection is only ever used on its own thread.
class ImportPump {
public:
    using Store = std::function<void(const QVariantList& values)>;
    using Progress = std::function<void(int percent)>;
    // Reads on the other thread: hands each row over with hand(), tells its
    // progress to the Progress given, and stops once `halt` is set.
    using Read = std::function<void(const std::atomic<bool>& halt, const Progress& progress)>;

    // `store` and `progress` are called on this thread; setting `stop` (from an event) halts the reading.
    ImportPump(Store store, Progress progress, const std::atomic<bool>& stop);

    // On the reading thread: queues a row to be stored, waiting while the queue is
    // full. False once the import halted, when the reading is to stop.
    bool hand(QVariantList&& values);

    // Runs `read` on a thread of its own and stores what it hands over, handling
    // this thread's events meanwhile, until the reading ended and its rows are
    // stored, or the import halted. True when `stop` was set by then, or the
    // events' loop was ended from outside before the rows were in. Throws what
    // the reading threw, or what storing a row threw (the reading then halts).
    bool run(const Read& read);

    // Runs `work` on a thread of its own while this thread handles its events (painting
    // and timers, no user input), and returns once it ended; without an application, here.
    // For the end of the import's transaction: its commit or rollback writes and flushes
    // tens of MB at a large register, seconds the windows would otherwise stand still.
    static void runWhileEventsRun(const std::function<void()>& work);

private:
    // One step on this thread; true once nothing is left to do.
    bool step();
    void halt();

    Store m_store;
    Progress m_progress;
    const std::atomic<bool>& m_stop;
    std::atomic<bool> m_halt{false};
    std::atomic<int> m_percent{-1};
    int m_shown = -1;
    bool m_inStep = false;
    bool m_storedLastStep = false;
    std::exception_ptr m_storeFailure;

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_room;
    std::deque<QVariantList> m_rows;
    bool m_readingEnded = false;
};
