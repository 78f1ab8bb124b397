#include "PageCacheWarmer.h"

#include "AppError.h"
#include "Database.h"
#include "FirstAnswer.h"

#include <algorithm>
#include <climits>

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
    , m_after(LLONG_MIN) {
    // A timer of no interval fires only when no other event waits.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &PageCacheWarmer::step);
    m_timer.start();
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
            m_timer.setInterval(kHeldOffMs);
            return;
        }
        // The pages stay as they are; the window's own reads report any fault.
        read = 0;
    }
    m_left -= read;
    // The table's end, the rows wanted or a fault.
    if (read < wanted || m_left <= 0 || wanted <= 0) {
        m_timer.stop();
        deleteLater();
    }
}
