#include "PageCacheWarmer.h"

#include "AppError.h"
#include "BackgroundPriority.h"
#include "Database.h"
#include "FirstAnswer.h"
#include "LeftThreads.h"
#include "LoweredReaders.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

// What the lowered thread has read ahead of the steps, told to them.
struct PageCacheWarmer::AheadRead {
    std::atomic<qint64> rows{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> stop{false};
};

namespace {

// The lowered thread reads this many rows per statement; it ends its statement sooner
// whenever a thread of the program waits for the file.
constexpr qint64 kAheadPerStatement = 2000;

// Reads the rows the steps will read, in their order, through a connection of its own:
// the pages come from the disk into the system's cache here, not on the window's thread.
void readAhead(const std::function<void(Database&)>& open, const QString& rows, qint64 most,
               PageCacheWarmer::AheadRead& ahead) {
    BackgroundPriority::lowerThisThread();
    try {
        Database reader;
        open(reader);
        qint64 after = LLONG_MIN;
        while (!ahead.stop.load() && ahead.rows.load() < most) {
            const qint64 wanted = std::min(kAheadPerStatement, most - ahead.rows.load());
            qint64 read = 0;
            bool gaveBack = false;
            reader.forEachRowView(rows, {after, wanted}, [&](const RowView& row) {
                after = row.integer(0);
                ++read;
                ahead.rows.fetch_add(1);
                gaveBack = LoweredReaders::giveBackWanted() || ahead.stop.load();
                return !gaveBack;
            });
            if (gaveBack)
                std::this_thread::yield();
            else if (read < wanted)
                break; // the table's end
        }
    } catch (const AppError&) {
        // The steps then read what is left themselves, as they would without it.
    }
    ahead.ended.store(true);
}

} // namespace

void PageCacheWarmer::start(QObject* owner, std::function<Database*()> connection, QString rows,
                            qint64 perStep, qint64 most) {
    new PageCacheWarmer(owner, std::move(connection), std::move(rows), perStep, most);
}

PageCacheWarmer::PageCacheWarmer(QObject* owner, std::function<Database*()> connection, QString rows,
                                 qint64 perStep, qint64 most)
    : QObject(owner)
    , m_connection(std::move(connection))
    , m_rows(std::move(rows))
    , m_perStep(std::max<qint64>(perStep, 1))
    , m_left(most)
    , m_after(LLONG_MIN)
    , m_ahead(std::make_shared<AheadRead>()) {
    std::function<void(Database&)> open;
    if (Database* db = m_connection(); db && db->isOpen()) {
        try {
            open = db->readingOpener();
        } catch (const AppError&) {
        }
    }
    if (open)
        LeftThreads::leave([open = std::move(open), rows = m_rows, most, ahead = m_ahead] {
            readAhead(open, rows, most, *ahead);
        });
    else
        m_ahead->ended.store(true);
    // A timer of no interval fires only when no other event waits.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &PageCacheWarmer::step);
    m_timer.start();
}

PageCacheWarmer::~PageCacheWarmer() {
    m_ahead->stop.store(true);
}

namespace {

// While a question of the user waits for the database's thread, the warming holds
// off (its reads would take a processor from that thread on a busy machine) and
// looks again this often.
constexpr int kHeldOffMs = 50;

// Warming never waits for the file: a commit's flush on a busy machine can hold it
// for a second, and the window's thread would stand still behind a read it did not
// need. The connection's own timeout is set back for the window's reads.
class NoWaitForTheFile {
public:
    explicit NoWaitForTheFile(Database& db)
        : m_db(db)
        , m_timeout(db.busyTimeout()) {
        db.setBusyTimeout(0);
    }
    ~NoWaitForTheFile() { m_db.setBusyTimeout(m_timeout); }
    NoWaitForTheFile(const NoWaitForTheFile&) = delete;
    NoWaitForTheFile& operator=(const NoWaitForTheFile&) = delete;

private:
    Database& m_db;
    const int m_timeout;
};

} // namespace

void PageCacheWarmer::step() {
    if (FirstAnswer::waiting()) {
        m_timer.setInterval(kHeldOffMs);
        return;
    }
    // Only rows the lowered thread has read: their pages are in the system's cache.
    const bool aheadEnded = m_ahead->ended.load();
    const qint64 readAhead = m_ahead->rows.load();
    if (!aheadEnded && readAhead - m_read < m_perStep) {
        m_timer.setInterval(kHeldOffMs);
        return;
    }
    m_timer.setInterval(0);
    Database* db = m_connection();
    const qint64 wanted = std::min(m_perStep, m_left);
    qint64 read = 0;
    try {
        if (db && db->isOpen() && wanted > 0) {
            const NoWaitForTheFile noWait(*db);
            db->forEachRowView(m_rows, {m_after, wanted}, [&](const RowView& row) {
                m_after = row.integer(0);
                ++read;
                return true;
            });
        }
    } catch (const AppError& error) {
        if (isFileBusy(error)) {
            // Tried again a little later, on from the last row read.
            m_left -= read;
            m_read += read;
            m_timer.setInterval(kHeldOffMs);
            return;
        }
        // The pages stay as they are; the window's own reads report any fault.
        read = 0;
    }
    m_left -= read;
    m_read += read;
    // The table's end, the rows wanted or a fault.
    if (read < wanted || m_left <= 0 || wanted <= 0) {
        m_timer.stop();
        deleteLater();
    }
}
