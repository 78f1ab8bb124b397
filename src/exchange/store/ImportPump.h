#pragma once

#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Carries the rows of an import from a thread that reads and checks them to the
// thread of the import's connection, which stores them as they come: reading the
// workbook and writing the data file overlap, and memory holds only a short queue.
class ImportPump {
public:
    using Store = std::function<void(const QVariantList& values)>;
    using Progress = std::function<void(int percent)>;
    // Reads on the other thread: hands each row over with hand(), tells its
    // progress to the Progress given, and stops once `halt` is set.
    using Read = std::function<void(const std::atomic<bool>& halt, const Progress& progress)>;

    // `store` and `progress` are called on the thread that calls run(); setting `stop`
    // (on any thread) halts the import within a row.
    ImportPump(Store store, Progress progress, const std::atomic<bool>& stop);

    // On the reading thread: queues a row to be stored, waiting while the queue is
    // full. False once the import halted, when the reading is to stop.
    bool hand(QVariantList&& values);

    // Runs `read` on a thread of its own and stores what it hands over on this thread,
    // until the reading ended and its rows are stored, or the import halted. True when
    // `stop` was set by then. Throws what storing a row threw (the reading then halts),
    // or else what the reading threw.
    bool run(const Read& read);

private:
    void halt();
    void tellProgress();

    Store m_store;
    Progress m_progress;
    const std::atomic<bool>& m_stop;
    std::atomic<bool> m_halt{false};
    std::atomic<int> m_percent{-1};
    int m_shown = -1;

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_room;
    std::condition_variable m_arrived;
    std::deque<QVariantList> m_rows;
    bool m_readingEnded = false;
};
