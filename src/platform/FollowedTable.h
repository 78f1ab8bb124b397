#pragma once

#include "AppError.h"
#include "BackgroundPriority.h"
#include "Database.h"
#include "HeapTrim.h"
#include "LeftThreads.h"
#include "LoadProgress.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

// A copy of one table held in memory, in the owner's own form `Table`, that keeps
// in step with a connection: it is read on a thread of its own, follows every row
// the connection inserts, updates or deletes (the connection's row-change
// journal), and is read again when another program committed a change to the file
// or the connection was opened anew. While it cannot answer for the table as the
// connection sees it (loading, inside a transaction, a failed load) the owner asks
// the database. `Table` has a member `bool usable`: false when the rows did not
// fit the owner's form.
template <class Table> class FollowedTable {
public:
    // The most changed rows read again on the caller's thread; more (an import, a
    // batch change) are taken by reading the whole table again on the loading thread.
    static constexpr size_t kMostRowsReadAgain = 2000;

    // Reads the whole table through connections that `open` opens, on a thread of its
    // own; gives up (an unusable table) when `cancel` is set.
    using Load =
        std::function<Table(const std::function<void(Database&)>& open, const std::atomic<bool>& cancel)>;
    // Reads the given rows (ascending, distinct) of the table again; a row not found
    // was deleted. Clears `usable` when a row does not fit.
    using Apply = std::function<void(Database& db, Table& table, const std::vector<qint64>& changed)>;

    // `connection` names the connection to follow, read anew on every call.
    FollowedTable(QString tableName, std::function<Database*()> connection, Load load, Apply apply)
        : m_tableName(std::move(tableName))
        , m_connection(std::move(connection))
        , m_load(std::move(load))
        , m_apply(std::move(apply)) {}
    ~FollowedTable() { stopLoading(); }
    FollowedTable(const FollowedTable&) = delete;
    FollowedTable& operator=(const FollowedTable&) = delete;

    // Starts loading when the copy does not hold the connection's table yet.
    void prepare() { isReady(); }

    // Brings the copy in step with the connection; true when it answers for the
    // table now.
    bool isReady() {
        try {
            return bringUpToDate();
        } catch (const AppError&) {
            forget();
            return false;
        }
    }

    // How soon the copy can answer; starts loading when needed.
    Readiness readiness() {
        if (isReady())
            return {Readiness::Ready};
        const Database* db = m_connection();
        if (!db || !db->isOpen() || db->inTransaction() || !m_loading.valid() || !m_progress)
            return {};
        return {Readiness::Loading};
    }

    // Calls `done` once the load under way has read the table (on the loading
    // thread), or at once when no load is under way: the copy may then answer.
    // Called on the owner's thread, which alone starts and drops loads; to wait for
    // several copies, register with each there, not from another copy's callback.
    void whenLoaded(std::function<void()> done) {
        if (m_progress)
            m_progress->whenFinished(std::move(done));
        else
            done();
    }

    // Waits for the load; true when the copy can answer.
    bool waitUntilReady() {
        if (isReady())
            return true;
        if (m_loading.valid())
            m_loading.wait();
        return isReady();
    }

    // Drops the copy and any load under way; the next call reads the table again.
    void forget() { drop(LoadUnderWay::Wait); }
    // The same, when the owner no longer needs the copy (its window closed): a load
    // under way is told to stop and left to end on its own, so that the caller (the
    // window's thread) does not wait for a load it gave up.
    void letGo() { drop(LoadUnderWay::Leave); }

    // The rows held; answers only after isReady() said true.
    const Table& table() const { return m_table; }
    // Changes whenever the rows held may have changed, so that owners can keep answers.
    quint64 version() const { return m_version; }

private:
    enum class LoadUnderWay { Wait, Leave };

    void drop(LoadUnderWay load) {
        stopLoading(load);
        m_table = {};
        m_openingId = 0;
        ++m_version;
    }

    // A load left owns what it uses (the load, the opener, the flags); its table is
    // freed on its own thread.
    void stopLoading(LoadUnderWay load = LoadUnderWay::Wait) {
        if (m_cancel)
            *m_cancel = true;
        if (m_loading.valid()) {
            if (load == LoadUnderWay::Wait ||
                m_loading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                m_loading.wait();
            else
                LeftThreads::leave([left = std::make_shared<std::future<Table>>(std::move(m_loading))] {
                    left->wait();
                    *left = {};
                });
        }
        m_loading = {};
        m_cancel.reset();
        m_progress.reset();
    }

    void startLoading(Database& db) {
        forget();
        m_failed = false;
        m_openingId = db.openingId();
        // Every change made from here on reaches the journal; the load itself sees
        // the file as committed so far, and the journal's rows are read again after it.
        db.trackRowChanges(m_tableName);
        m_position = db.rowChangePosition(m_tableName);
        m_dataVersion = db.dataVersion();
        m_cancel = std::make_shared<std::atomic<bool>>(false);
        m_progress = std::make_shared<LoadProgress>();
        std::function<void(Database&)> open = db.readingOpener();
        // No trim while the load runs: the window's thread asks after it meanwhile, and a
        // trim would hold the heap it allocates from. Let go once the table is taken.
        auto deferral = std::make_shared<HeapTrim::Deferral>();
        m_loading = std::async(std::launch::async,
                               [load = m_load, open, cancel = m_cancel, progress = m_progress, deferral] {
                                   // Nobody asked for the load: it yields to the window's thread and the
                                   // answers' threads, and so do the reading threads it starts.
                                   BackgroundPriority::lowerThisThread();
                                   // Those waiting for the load are told when it ends, however it ends.
                                   struct Finish {
                                       LoadProgress& progress;
                                       ~Finish() { progress.finish(); }
                                   } finish{*progress};
                                   // A load that fails (a locked or damaged file, no memory) leaves the
                                   // answers to the database.
                                   try {
                                       LoadHold::at(LoadHold::Point::BeforeReading);
                                       Table table = load(open, *cancel);
                                       LoadHold::at(LoadHold::Point::AfterReading);
                                       return table;
                                   } catch (const std::exception&) {
                                       return Table();
                                   }
                               });
    }

    bool bringUpToDate() {
        Database* db = m_connection();
        if (!db || !db->isOpen()) {
            forget();
            return false;
        }
        // A transaction under way may still be rolled back, and a load started now
        // would not see its rows: both wait until it ends.
        if (db->inTransaction())
            return false;
        if (db->openingId() != m_openingId) {
            startLoading(*db);
            return false;
        }
        if (m_loading.valid()) {
            // A load whose reading is over is only returning its table: it is taken at once.
            if (m_loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
                !m_progress->finished())
                return false;
            m_table = m_loading.get();
            // The reading threads' work space is free now. Not trimmed by the lowered
            // load itself: trimming locks the heaps the window's thread allocates from.
            HeapTrim::soon();
            m_cancel.reset();
            m_progress.reset();
            m_failed = !m_table.usable;
            ++m_version;
        }
        const qint64 dataVersion = db->dataVersion();
        if (m_failed) {
            // A load that failed is tried again once the file changed.
            if (dataVersion != m_dataVersion)
                startLoading(*db);
            return false;
        }
        if (dataVersion != m_dataVersion) {
            startLoading(*db);
            return false;
        }
        Database::RowChanges changes = db->rowChangesSince(m_tableName, m_position);
        if (!changes.complete) {
            startLoading(*db);
            return false;
        }
        if (!changes.rows.empty()) {
            std::sort(changes.rows.begin(), changes.rows.end());
            changes.rows.erase(std::unique(changes.rows.begin(), changes.rows.end()), changes.rows.end());
            // Reading many rows again here would hold the caller (the window's thread) for
            // seconds: the whole table is read again on the loading thread instead, and the
            // database answers meanwhile. The old rows go first, so memory does not double.
            if (changes.rows.size() > kMostRowsReadAgain) {
                startLoading(*db);
                return false;
            }
            ++m_version;
            m_apply(*db, m_table, changes.rows);
            if (!m_table.usable) {
                startLoading(*db);
                return false;
            }
        }
        m_position = changes.position;
        return true;
    }

    QString m_tableName;
    std::function<Database*()> m_connection;
    Load m_load;
    Apply m_apply;
    quint64 m_openingId = 0;
    quint64 m_position = 0;
    qint64 m_dataVersion = 0;
    bool m_failed = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<LoadProgress> m_progress;
    std::future<Table> m_loading;
    Table m_table;
    quint64 m_version = 0;
};
