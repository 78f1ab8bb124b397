#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class Database;
class QString;

// How soon a copy held in memory can answer: now, after the load under way, or
// not without a load that has yet to start (a failed load, a transaction under
// way, no connection).
struct Readiness {
    enum State { Ready, Loading, Idle };
    State state = Idle;
    // While loading: the time the load still needs, once its first rows are read.
    std::optional<std::chrono::milliseconds> timeLeft;
    // While loading: the rows the table is expected to hold.
    qint64 expectedRows = 0;
    // While loading: the rows read so far and the time since the load began.
    qint64 rowsRead = 0;
    std::chrono::milliseconds elapsed{0};
};

// The pace of one background load: its reading connections count the rows they
// read, and the owner judges from the pace so far how long the rest will take.
class LoadProgress {
public:
    explicit LoadProgress(qint64 expectedRows);

    qint64 expectedRows() const { return m_expected; }
    // What the reading connections count their rows into (Database::countRowsReadInto).
    const std::shared_ptr<std::atomic<qint64>>& rowsRead() const { return m_read; }
    // The rows still to read at the pace so far; nothing before the first rows are in.
    std::optional<std::chrono::milliseconds> timeLeft() const;
    // How far the load has come.
    Readiness readiness() const;

    // Called by the loading thread once its reading is over, whether it succeeded or not.
    void finish();
    bool finished() const;
    // Calls `done` once the reading is over: at once when it is, else on the
    // loading thread as it finishes.
    void whenFinished(std::function<void()> done);

private:
    std::chrono::steady_clock::time_point m_start;
    qint64 m_expected;
    std::shared_ptr<std::atomic<qint64>> m_read;
    mutable std::mutex m_mutex;
    bool m_finished = false;
    std::vector<std::function<void()>> m_whenFinished;
};

// The connections that a load of a table whose IDs span `span` reads it with at
// once, each a range of IDs: one below `splitSpan`, else one per processor
// (decrypting the pages sets the pace), at least 2 and at most 8.
int loadingConnections(qint64 span, qint64 splitSpan);

// The lowest and highest ID of `table` (one of the program's own tables, named in
// the code), found by two seeks: min and max in one query would read a whole index
// first. Nothing when the table is empty.
std::optional<std::pair<qint64, qint64>> idSpan(Database& db, const QString& table);

// Lets tests hold every background load at a point, so that they can ask while it is under way.
namespace LoadHold {
enum class Point { BeforeReading, AfterReading };
// Called on the loading thread at each point; empty for none.
void setForTesting(std::function<void(Point)> hold);
void at(Point point);
} // namespace LoadHold
