#pragma once

#include "Database.h"

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QString;

// How soon a copy held in memory can answer: now, after the load under way, or
// not without a load that has yet to start (a failed load, a transaction under
// way, no connection).
struct Readiness {
    enum State { Ready, Loading, Idle };
    State state = Idle;
};

// Whether one background load is over, for those who wait for it. Without a mutex:
// the loading thread, which runs lowered, finishes it, and a mutex it held while
// waiting for a processor would hold up the window's thread registering a wait.
class LoadProgress {
public:
    LoadProgress() = default;
    ~LoadProgress();
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // Called by the loading thread once its reading is over, whether it succeeded or not.
    void finish();
    bool finished() const;
    // Calls `done` once the reading is over: at once when it is, else on the
    // loading thread as it finishes.
    void whenFinished(std::function<void()> done);

private:
    struct Waiting {
        std::function<void()> done;
        Waiting* next = nullptr;
    };
    // Stands for a finished load in place of the list of waits.
    static Waiting s_finished;
    static Waiting* finishedMark() { return &s_finished; }
    // The waits registered, latest first; finishedMark() once the reading is over.
    std::atomic<Waiting*> m_waiting{nullptr};
};

// The connections that a load of a table whose IDs span `span` reads it with at
// once, each a range of IDs: one below `splitSpan`, else as many as a background
// load may take (decrypting the pages sets the pace), fewer than the cores.
int loadingConnections(qint64 span, qint64 splitSpan);

// The lowest and highest ID of `table` (one of the program's own tables, named in
// the code), found by two seeks: min and max in one query would read a whole index
// first. Nothing when the table is empty.
std::optional<std::pair<qint64, qint64>> idSpan(Database& db, const QString& table);

// Reads IDs `first` to `first + span - 1` in `count` ranges at once: the first on
// `reader`, each other on a connection that `open` opens on a thread of its own,
// which inherits the calling thread's scheduling priority (a load's, lowered).
// The parts in ID order, or nothing when any range gave nothing (a cancelled load).
template <typename Part>
std::optional<std::vector<Part>>
readRangesAtOnce(Database& reader, const std::function<void(Database&)>& open, qint64 first, qint64 span,
                 int count,
                 const std::function<std::optional<Part>(Database&, qint64 from, qint64 to)>& readRange) {
    const auto bound = [&](int part) { return first + qint64(double(span) * part / count); };
    std::vector<std::future<std::optional<Part>>> others;
    for (int part = 1; part < count; ++part) {
        // Every part's thread ends before this returns: the references stay valid.
        others.push_back(
            std::async(std::launch::async, [&open, &readRange, from = bound(part), to = bound(part + 1) - 1] {
                Database partReader;
                open(partReader);
                return readRange(partReader, from, to);
            }));
    }
    std::vector<std::optional<Part>> pieces;
    pieces.push_back(readRange(reader, first, bound(1) - 1));
    for (auto& other : others)
        pieces.push_back(other.get());
    std::vector<Part> parts;
    for (std::optional<Part>& piece : pieces) {
        if (!piece)
            return std::nullopt;
        parts.push_back(std::move(*piece));
    }
    return parts;
}

// Lets tests hold every background load at a point, so that they can ask while it is under way.
namespace LoadHold {
enum class Point { BeforeReading, AfterReading };
// Called on the loading thread at each point; empty for none.
void setForTesting(std::function<void(Point)> hold);
void at(Point point);
} // namespace LoadHold
