/*
 * Holds a lock-free list of waits for a load's end, a test hook that pauses loads, and helpers
 * that size and bound a load. finish() swaps the list for a marker in one atomic step. A racing
 * whenFinished() therefore either lands in the list that finish() then runs, or sees the marker
 * and runs its callback itself, never both.
 */
#include "LoadProgress.h"

#include "BackgroundPriority.h"
#include "Database.h"

#include <memory>

int loadingConnections(qint64 span, qint64 splitSpan) {
    // Short spans use one connection: a span of 500 with splitSpan 1000 gives 1.
    if (span < splitSpan)
        return 1;
    return BackgroundPriority::mostThreads();
}

LoadProgress::Waiting LoadProgress::s_finished;

void LoadProgress::finish() {
    // Takes the whole list and installs the marker at once; a second finish() gets the marker back
    // and tells nobody again.
    Waiting* waiting = m_waiting.exchange(finishedMark());
    // Registered latest first: told in the order they came.
    Waiting* inOrder = nullptr;
    while (waiting && waiting != finishedMark()) {
        Waiting* next = waiting->next;
        waiting->next = inOrder;
        inOrder = waiting;
        waiting = next;
    }
    while (inOrder) {
        // Owned from here, so each wait is freed once its callback has run.
        const std::unique_ptr<Waiting> told(inOrder);
        inOrder = inOrder->next;
        told->done();
    }
}

bool LoadProgress::finished() const {
    return m_waiting.load() == finishedMark();
}

void LoadProgress::whenFinished(std::function<void()> done) {
    auto waiting = std::make_unique<Waiting>(Waiting{std::move(done), m_waiting.load()});
    // When compare_exchange_weak fails it reloads the current head into waiting->next, so the loop
    // retries against the latest list and stops once it sees the marker.
    while (waiting->next != finishedMark()) {
        if (m_waiting.compare_exchange_weak(waiting->next, waiting.get())) {
            waiting.release();
            return;
        }
    }
    // The load had already finished, so the callback runs here, on the caller's thread.
    waiting->done();
}

LoadProgress::~LoadProgress() {
    // Waits of a load that never finished are dropped untold.
    Waiting* waiting = m_waiting.load();
    while (waiting && waiting != finishedMark()) {
        const std::unique_ptr<Waiting> dropped(waiting);
        waiting = waiting->next;
    }
}

namespace LoadHold {
namespace {

std::mutex holdMutex;
std::function<void(Point)> currentHold;

} // namespace

void setForTesting(std::function<void(Point)> hold) {
    const std::lock_guard<std::mutex> lock(holdMutex);
    currentHold = std::move(hold);
}

void at(Point point) {
    std::function<void(Point)> hold;
    {
        const std::lock_guard<std::mutex> lock(holdMutex);
        // Copied under the mutex and called outside it, so a hold that blocks does not keep a test
        // from replacing it.
        hold = currentHold;
    }
    if (hold)
        hold(point);
}

} // namespace LoadHold

std::optional<std::pair<qint64, qint64>> idSpan(Database& db, const QString& table) {
    std::optional<std::pair<qint64, qint64>> span;
    db.forEachRowView(QStringLiteral("SELECT (SELECT min(ID) FROM %1), (SELECT max(ID) FROM %1)").arg(table),
                      {}, [&](const RowView& row) {
                          // Both subqueries give NULL on an empty table; returning false stops
                          // after the one row.
                          if (!row.isNull(0))
                              span.emplace(row.integer(0), row.integer(1));
                          return false;
                      });
    return span;
}
