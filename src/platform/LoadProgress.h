#pragma once

#include <QtGlobal>
#include <functional>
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
};

// Whether one background load is over, for those who wait for it.
class LoadProgress {
public:
    // Called by the loading thread once its reading is over, whether it succeeded or not.
    void finish();
    bool finished() const;
    // Calls `done` once the reading is over: at once when it is, else on the
    // loading thread as it finishes.
    void whenFinished(std::function<void()> done);

private:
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
