#include "Database.h"

#include "AppError.h"
#include "CipherFormat.h"
#include "DateTimeText.h"
#include "EngineError.h"
#include "GuardedVfs.h"
#include "LoweredReaders.h"
#include "PageCipher.h"
#include "ReadingKey.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kSource = EngineError::source();

std::atomic<quint64> openings{0};

// The journal of changed rows keeps at most this many entries; a reader that fell
// further behind reads the whole table again.
constexpr size_t kJournalLimit = 1000000;

// The check every commit that changed rows passes (holdEveryCommitTo).
Database::CommitCheck& commitCheck() {
    static Database::CommitCheck check;
    return check;
}

// Whether `sql` changes rows: such a statement outside a transaction is made a
// transaction of its own, so that the commit check sees its rows. A statement that
// begins with WITH is asked of the engine.
bool changesRows(sqlite3* db, const QString& sql) {
    const QStringView text = QStringView(sql).trimmed();
    for (const char* verb : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    }
    if (!text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
        return false;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const bool writes =
        sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) == SQLITE_OK &&
        statement && !sqlite3_stmt_readonly(statement);
    sqlite3_finalize(statement);
    return writes;
}

// The key derived for the reading connections of each opening, made on the first
// reading opener asked for and shared by every later one (the loads of the list's
// and the draw's copies), dropped when the connection closes or changes its key.
// Never destroyed: connections held by statics close after the statics of this file.
struct ReadingKeys {
    std::mutex mutex;
    std::map<quint64, std::shared_ptr<ReadingKey>> byOpening;
};

ReadingKeys& readingKeys() {
    static ReadingKeys* const keys = new ReadingKeys;
    return *keys;
}

std::shared_ptr<ReadingKey> readingKeyOf(quint64 openingId, const QString& path, const QByteArray& key) {
    ReadingKeys& keys = readingKeys();
    const std::lock_guard<std::mutex> lock(keys.mutex);
    std::shared_ptr<ReadingKey>& derived = keys.byOpening[openingId];
    if (!derived)
        derived = std::make_shared<ReadingKey>(path, key);
    return derived;
}

void forgetReadingKey(quint64 openingId) {
    ReadingKeys& keys = readingKeys();
    const std::lock_guard<std::mutex> lock(keys.mutex);
    keys.byOpening.erase(openingId);
}

// Descriptions for the failures a user can do something about; others keep the engine's text.
QString describe(int code, const char* engineMessage) {
    if (code == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral("数据文件中有一次被中断的修改还没有撤回，只读打开时无法撤回它，数据无法读取。"
                              "请稍后再试；如果一直如此，请确认数据文件及其文件夹可以写入。");
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件无法读取：文件已损坏、不是本系统的数据文件，或数据文件的密钥不符。");
    case SQLITE_READONLY:
        return QStringLiteral("数据文件是只读的，无法写入。请检查数据文件及其文件夹的写入权限。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据文件，请检查文件是否存在以及读写权限。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据无法写入。");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据文件已损坏。");
    default:
        return QStringLiteral("数据库错误：%1").arg(QString::fromUtf8(engineMessage));
    }
}

// The connection's extended code of the failure `code`, when it is the one reported.
int extendedCode(sqlite3* db, int code) {
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    return (extended & 0xff) == (code & 0xff) ? extended : code;
}

// Decrypted pages stay in the connection's cache, so that a count or a page that
// reads the same index again does not decrypt it again. 64 MB hold the paging
// index of a million suppliers and the rows of a long list; more would hold the
// pages of every long row a list ever showed, which the program's memory cannot
// afford beside its copies of the register. SQLite takes the memory only as pages
// are read.
constexpr qint64 kCacheKiB = 64 * 1024;

qint64 pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Every data file holds its changes in a rollback journal that is deleted at each
// commit: a file in WAL mode keeps its newest rows in a file beside it, which a copy
// of the data file alone (a backup) leaves behind. Stating the mode converts a file
// this connection may write (its WAL folded back in); a file that stays in another
// mode (opened only to read, or held by another connection) is refused, its reason
// in `refusal`.
int stateJournalMode(sqlite3* db, QString* refusal) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &statement, nullptr);
    QByteArray mode;
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower();
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    if (code == SQLITE_OK && mode != Database::kJournalMode)
        *refusal = mode == "wal" ? QStringLiteral("数据文件使用WAL日志模式，无法改回本系统的日志模式。")
                                 : QStringLiteral("数据文件的日志模式（%1）不是本系统的。")
                                       .arg(QString::fromLatin1(mode.left(20)));
    return code;
}

int sizePageCache(sqlite3* db) {
    const QByteArray sql = "PRAGMA cache_size = -" + QByteArray::number(kCacheKiB);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

class Statement {
public:
    Statement(sqlite3* db, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        m_code = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int code() const { return m_code; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_code = SQLITE_OK;
};

int bindValue(sqlite3_stmt* statement, int position, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QDateTime:
        return bindValue(statement, position, dateTimeText(value.toDateTime()));
    case QMetaType::QDate:
        return bindValue(statement, position, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}

// ColumnView's value, opaque in its header, is the engine's own.
template <typename Opaque> sqlite3_value* engineValue(Opaque* value) {
    return reinterpret_cast<sqlite3_value*>(value);
}

} // namespace

bool isFileBusy(const AppError& error) {
    const qint64 code = -error.number() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

ColumnView::StoredType ColumnView::storedType() const {
    switch (sqlite3_value_type(engineValue(m_value))) {
    case SQLITE_INTEGER:
        return StoredType::Integer;
    case SQLITE_FLOAT:
        return StoredType::Real;
    case SQLITE_TEXT:
        return StoredType::Text;
    case SQLITE_BLOB:
        return StoredType::Blob;
    default:
        return StoredType::Null;
    }
}

bool ColumnView::isNull() const {
    return sqlite3_value_type(engineValue(m_value)) == SQLITE_NULL;
}

bool ColumnView::isReal() const {
    return sqlite3_value_type(engineValue(m_value)) == SQLITE_FLOAT;
}

qint64 ColumnView::integer() const {
    return sqlite3_value_int64(engineValue(m_value));
}

double ColumnView::real() const {
    return sqlite3_value_double(engineValue(m_value));
}

std::pair<const char*, int> ColumnView::utf8View() const {
    // As sqlite3_column_text and sqlite3_column_bytes read the same value.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(engineValue(m_value)));
    return {text ? text : "", sqlite3_value_bytes(engineValue(m_value))};
}

ColumnView RowView::column(int column) const {
    // The statement's own value, not a copy: its text is converted in place, as
    // sqlite3_column_text converts it.
    return ColumnView(reinterpret_cast<ColumnView::EngineValue*>(sqlite3_column_value(m_statement, column)));
}

int RowView::columnCount() const {
    return sqlite3_column_count(m_statement);
}

QString RowView::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

bool RowView::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool RowView::isReal(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_FLOAT;
}

qint64 RowView::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double RowView::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::pair<const char*, int> RowView::utf8View(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return {text ? text : "", sqlite3_column_bytes(m_statement, column)};
}

QByteArray RowView::utf8(int column) const {
    const auto [text, length] = utf8View(column);
    return QByteArray(text, length);
}

QVariant RowView::value(int column) const {
    return columnValue(m_statement, column);
}

Database::~Database() {
    close();
}

int Database::waitForTheFile(void* self, int calls) {
    return LoweredReaders::waitForTheFile(calls, static_cast<const Database*>(self)->m_busyTimeout) ? 1 : 0;
}

void Database::setBusyTimeout(int milliseconds) {
    m_busyTimeout = milliseconds;
}

void Database::openForReading(const QString& path, const QByteArray& key) {
    openWithFlags(path, key, SQLITE_OPEN_READONLY);
}

namespace {

// Opens `connection` on another thread with the key derived once for the opening
// (ReadingKey), or with the passphrase where that key does not open the file.
std::function<void(Database&)>
openerWith(const std::function<void(Database&, const QString&, const QByteArray&)>& openWith,
           const QString& path, const QByteArray& key, std::shared_ptr<ReadingKey> derived) {
    return [openWith, path, key, derived = std::move(derived)](Database& connection) {
        if (const QByteArray raw = derived->raw(); !raw.isEmpty()) {
            try {
                openWith(connection, path, raw);
                return;
            } catch (const AppError& error) {
                // Another file now stands at the path, or another salt: the passphrase decides.
                if (error.number() == -SQLITE_NOTADB)
                    derived->refused();
            }
        }
        openWith(connection, path, key);
    };
}

} // namespace

std::function<void(Database&)> Database::readingOpener() const {
    requireOpen();
    // A connection that may write, kept to reading: a change that a crash cut off left its
    // journal beside the file, and such a connection rolls it back before it reads, where
    // one opened only to read could not read at all.
    const auto openToRead = [](Database& reader, const QString& path, const QByteArray& key) {
        reader.openWithFlags(path, key, SQLITE_OPEN_READWRITE);
        const int code = sqlite3_exec(reader.m_db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            reader.close();
            throw AppError(describe(code, ""), kSource, -code);
        }
    };
    return openerWith(openToRead, m_path, m_key, readingKeyOf(m_openingId, m_path, m_key));
}

std::function<void(Database&)> Database::writingOpener() const {
    requireOpen();
    // It waits for the file as long as this connection would, and writes only on the file this
    // connection opened: on a file another copy put in its place, this one's writes are refused.
    const auto openToWrite = [timeout = m_busyTimeout, identity = m_fileIdentity](
                                 Database& writer, const QString& path, const QByteArray& key) {
        writer.setBusyTimeout(timeout);
        writer.openWithFlags(path, key, SQLITE_OPEN_READWRITE);
        if (writer.m_fileIdentity != identity) {
            writer.close();
            writer.throwReplaced(SQLITE_READONLY);
        }
        writer.shareRowChanges();
    };
    return openerWith(openToWrite, m_path, m_key, readingKeyOf(m_openingId, m_path, m_key));
}

void Database::prepareReadingKey() const {
    requireOpen();
    readingKeyOf(m_openingId, m_path, m_key)->raw();
}

void Database::stopWhen(std::shared_ptr<const std::atomic<bool>> stop) {
    requireOpen();
    m_stop = std::move(stop);
    // Asked every few thousand steps of a statement: a fraction of a millisecond.
    sqlite3_progress_handler(
        m_db, 4096,
        [](void* self) -> int {
            return static_cast<Database*>(self)->m_stop->load(std::memory_order_relaxed);
        },
        this);
}

void Database::limitPageCache(qint64 kibibytes) {
    requireOpen();
    const QByteArray sql = "PRAGMA cache_size = -" + QByteArray::number(kibibytes);
    const int code = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throwError(code);
}

void Database::open(const QString& path, const QByteArray& key, bool create) {
    openWithFlags(path, key, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

void Database::openWithFlags(const QString& path, const QByteArray& key, int flags) {
    close();
    if (!(flags & SQLITE_OPEN_CREATE) && !QFileInfo(path).isFile())
        throw AppError(QStringLiteral("找不到数据文件：%1").arg(path), kSource, -SQLITE_CANTOPEN);

    // Before SQLite's first use: its memory statistics, read nowhere, take one lock
    // around every allocation of every connection, the system allocator's call
    // inside it. A lowered loading thread preempted there would hold up the window's
    // thread at its next allocation.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // Said once, where a maintainer looks: the pages read the same either way, but
    // SQLCipher's own code is slower and the reason it is used belongs in a report.
    static std::once_flag pageDecryptionTold;
    std::call_once(pageDecryptionTold,
                   [] { std::fprintf(stderr, "%s\n", PageCipher::describe(PageCipher::install()).c_str()); });
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (readers are opened on the
    // thread that reads), so SQLite need not lock it around every call: a list
    // of 30,000 rows makes over a million calls for its cells.
    int code =
        sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, GuardedVfs::name());
    if (code == SQLITE_OK)
        code = sqlite3_key(db, key.constData(), int(key.size()));
    // Every opening states the file's format: what SQLCipher takes by itself depends
    // on its version. An empty key opens the file as plain SQLite, with no format.
    if (code == SQLITE_OK && !key.isEmpty()) {
        if (const QString refusal = CipherFormat::pin(db); !refusal.isEmpty()) {
            sqlite3_close(db);
            throw AppError(refusal, kSource, -SQLITE_FORMAT);
        }
    }
    // The program's own wait, not SQLite's busy timeout: a thread of the program
    // that waits hands its priority to the lowered threads that hold the file.
    if (code == SQLITE_OK)
        code = sqlite3_busy_handler(db, &Database::waitForTheFile, this);
    // The key is only proved by the first read of the file.
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        code = sizePageCache(db);
    QString journalRefusal;
    if (code == SQLITE_OK && !key.isEmpty() && path != u":memory:")
        code = stateJournalMode(db, &journalRefusal);
    if (code == SQLITE_OK && !journalRefusal.isEmpty()) {
        sqlite3_close(db);
        throw AppError(journalRefusal, kSource, -SQLITE_FORMAT);
    }
    if (code != SQLITE_OK) {
        const QString description = describe(extendedCode(db, code), db ? sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        // A file that the key does not read may be in another format: then that is the
        // reason to give, not the key.
        if ((code & 0xff) == SQLITE_NOTADB) {
            if (const QString refusal = CipherFormat::refusalOfOtherFormat(path, key, GuardedVfs::name());
                !refusal.isEmpty())
                throw AppError(refusal, kSource, -SQLITE_FORMAT);
        }
        throw AppError(description, kSource, -code);
    }
    // A data file that cannot be written is refused at once, not at the first change.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw AppError(describe(SQLITE_READONLY, ""), kSource, -SQLITE_READONLY);
    }
    m_db = db;
    m_path = path;
    m_transactionDepth = 0;
    m_fileIdentity = fileIdentity(path);
    m_key = key;
    m_openingId = ++openings;
    m_journals.clear();
    m_changed.clear();
    m_changesChecked = false;
    m_lastLook = {};
    // Every row change is listed for the commit check, and every commit asks for it.
    sqlite3_update_hook(m_db, &Database::rowChanged, this);
    sqlite3_commit_hook(m_db, &Database::beforeCommit, this);
    sqlite3_rollback_hook(
        m_db, [](void* self) { static_cast<Database*>(self)->forgetChangedRows(); }, this);
    // This connection's writings of the file are its own from here on.
    m_writer = std::make_unique<CommitLedger::Writer>();
    m_writer->connection = m_openingId;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK)
        GuardedVfs::noteWritingsAs(file, m_writer.get());
}

void Database::rekey(const QByteArray& newKey) {
    requireOpen();
    if (m_transactionDepth > 0)
        throw AppError(QStringLiteral("事务进行中，无法更换数据文件的密钥。"), kSource, -SQLITE_MISUSE);
    const int code = sqlite3_rekey(m_db, newKey.constData(), int(newKey.size()));
    if (code != SQLITE_OK)
        throwError(code);
    m_key = newKey;
    forgetReadingKey(m_openingId);
}

void Database::holdExclusivelyUntilClosed() {
    requireOpen();
    if (m_transactionDepth > 0)
        throw AppError(QStringLiteral("事务进行中，无法独占数据文件。"), kSource, -SQLITE_MISUSE);
    // In the exclusive locking mode the lock that a transaction took stays after it ends:
    // the file is held, and yet no write transaction stands in the way of a copy read
    // through this connection (a backup refuses a source that is writing). The
    // transaction is rolled back, so that nothing is written even to an empty file
    // (whose first page a write transaction makes).
    int code = sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    const int extended = sqlite3_extended_errcode(m_db);
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throwError(extended);
}

qint64 Database::pageCount() const {
    requireOpen();
    return pragmaValue(m_db, "PRAGMA page_count");
}

namespace {

// Ends a backup however the copy ends.
struct BackupEnd {
    sqlite3_backup* backup;
    ~BackupEnd() { sqlite3_backup_finish(backup); }
};

// The cache size of a connection, set for a while and then as it was.
class CacheSizeFor {
public:
    CacheSizeFor(sqlite3* db, qint64 kibibytes)
        : m_db(db)
        , m_before(pragmaValue(db, "PRAGMA cache_size")) {
        const QByteArray sql = "PRAGMA cache_size = -" + QByteArray::number(kibibytes);
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    ~CacheSizeFor() {
        const QByteArray sql = "PRAGMA cache_size = " + QByteArray::number(m_before);
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    CacheSizeFor(const CacheSizeFor&) = delete;
    CacheSizeFor& operator=(const CacheSizeFor&) = delete;

private:
    sqlite3* m_db;
    qint64 m_before;
};

// Every page of a copy or a check passes once: a small cache serves, and the
// connection's own (up to 256 MB) is not filled with pages read only once.
constexpr qint64 kPassingCacheKiB = 8 * 1024;
// A step of a copy: about a hundredth of the file, at most 1 MB of pages, so that the
// progress moves evenly and is told often enough.
constexpr qint64 kStepsPerCopy = 100;
constexpr qint64 kMostPagesPerStep = 1024;

} // namespace

void Database::copyPagesInto(Database& target,
                             const std::function<void(qint64 done, qint64 total)>& progress) {
    requireOpen();
    target.requireOpen();
    // The copy is a new file, flushed and checked before it is used and removed when
    // anything fails: it needs neither a journal nor flushes of its own.
    const int code = sqlite3_exec(target.m_db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                                  nullptr, nullptr);
    if (code != SQLITE_OK)
        target.throwError(code);
    const CacheSizeFor written(target.m_db, kPassingCacheKiB);
    const CacheSizeFor passing(m_db, kPassingCacheKiB);
    sqlite3_backup* backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        target.throwError(sqlite3_extended_errcode(target.m_db));
    const BackupEnd end{backup};
    const qint64 total = pageCount();
    const int pagesPerStep = int(std::clamp(total / kStepsPerCopy, qint64(1), kMostPagesPerStep));
    for (;;) {
        const int step = sqlite3_backup_step(backup, pagesPerStep);
        if (step != SQLITE_OK && step != SQLITE_DONE) {
            const QString description = describe(step, sqlite3_errstr(step));
            throw AppError(description, kSource, -step);
        }
        const qint64 all = sqlite3_backup_pagecount(backup);
        if (progress)
            progress(all - sqlite3_backup_remaining(backup), all);
        if (step == SQLITE_DONE)
            break;
    }
}

bool Database::quickCheck(const std::function<void(qint64 done, qint64 total)>& progress) {
    return passesCheck("PRAGMA quick_check", kPassingCacheKiB, progress);
}

bool Database::integrityCheck(const std::function<void(qint64 done, qint64 total)>& progress) {
    // Each index entry is looked up in its table: a larger cache keeps those lookups off the disk.
    return passesCheck("PRAGMA integrity_check", kCacheKiB, progress);
}

bool Database::passesCheck(const char* pragma, qint64 cacheKiB,
                           const std::function<void(qint64 done, qint64 total)>& progress) {
    requireOpen();
    const qint64 size = pageCount() * pragmaValue(m_db, "PRAGMA page_size");
    const CacheSizeFor passing(m_db, cacheKiB);
    qint64 read = 0;
    const GuardedVfs::ReadObserver observer([&](int bytes) {
        read += bytes;
        if (progress)
            progress(std::min(read, size), size);
    });
    RecordSet result;
    try {
        result = query(QString::fromLatin1(pragma));
    } catch (const AppError&) {
        if (observer.failure())
            std::rethrow_exception(observer.failure());
        throw;
    }
    return result.rowCount() == 1 && result.value(0, 0).toString() == u"ok";
}

std::pair<quint64, quint64> Database::fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

bool Database::fileReplaced() const {
    return m_db && fileIdentity(m_path) != m_fileIdentity;
}

void Database::close() {
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_stop.reset();
    m_transactionDepth = 0;
    m_changed.clear();
    m_key.fill('\0');
    m_key.clear();
    forgetReadingKey(m_openingId);
}

void Database::bindAll(sqlite3_stmt* statement, const QVariantList& params) const {
    for (int i = 0; i < params.size(); ++i) {
        const int code = bindValue(statement, i + 1, params.at(i));
        if (code != SQLITE_OK)
            throwError(code);
    }
}

void Database::requireOpen() const {
    if (!m_db)
        throw AppError(QStringLiteral("数据库连接没有打开。"), kSource, -SQLITE_MISUSE);
}

void Database::throwReplaced(int code) const {
    throw AppError(QStringLiteral("数据文件已被另一个正在运行的程序替换，本程序无法再保存数据。"
                                  "请关闭本程序后重新启动。"),
                   kSource, -code);
}

void Database::requireSameFile() const {
    if (fileReplaced())
        throwReplaced(SQLITE_READONLY);
}

void Database::throwError(int code, const QString& context) const {
    // Another copy of the program put a new data file in place: this connection still
    // holds the old one, which it may neither read nor write (any error the engine
    // gave on the way says no more than that).
    if (fileReplaced())
        throwReplaced(code);
    QString description = describe(extendedCode(m_db, code), m_db ? sqlite3_errmsg(m_db) : "");
    if (!context.isEmpty())
        description += QStringLiteral("（%1）").arg(context);
    throw AppError(description, kSource, -code);
}

RecordSet Database::query(const QString& sql, const QVariantList& params) const {
    requireOpen();
    Statement statement(m_db, sql);
    if (statement.code() != SQLITE_OK)
        throwError(statement.code());
    bindAll(statement.get(), params);
    const int columnCount = sqlite3_column_count(statement.get());
    QStringList columns;
    for (int c = 0; c < columnCount; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(statement.get(), c));

    std::vector<QVariantList> rows;
    for (;;) {
        const int code = sqlite3_step(statement.get());
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            throwError(code);
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row << columnValue(statement.get(), c);
        rows.push_back(std::move(row));
    }
    return RecordSet(columns, std::move(rows));
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const QVariantList& row)>& visit) const {
    QVariantList values;
    forEachRowView(sql, params, [&](const RowView& row) {
        values.clear();
        for (int c = 0, count = row.columnCount(); c < count; ++c)
            values << row.value(c);
        visit(values);
        return true;
    });
}

void Database::forEachRowView(const QString& sql, const QVariantList& params,
                              const std::function<bool(const RowView& row)>& visit) const {
    requireOpen();
    Statement statement(m_db, sql);
    if (statement.code() != SQLITE_OK)
        throwError(statement.code());
    bindAll(statement.get(), params);
    const RowView row(statement.get());
    for (;;) {
        const int code = sqlite3_step(statement.get());
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            throwError(code);
        if (!visit(row))
            break;
    }
}

qint64 Database::execute(const QString& sql, const QVariantList& params) {
    requireOpen();
    // A change of rows outside a transaction is held against the commit check as a
    // transaction of its own.
    if (m_transactionDepth == 0 && commitCheck() && sqlite3_get_autocommit(m_db) != 0 &&
        changesRows(m_db, sql)) {
        Transaction transaction(*this);
        const qint64 changed = execute(sql, params);
        transaction.commit();
        return changed;
    }
    Statement statement(m_db, sql);
    if (statement.code() != SQLITE_OK)
        throwError(statement.code());
    bindAll(statement.get(), params);
    // A change outside a transaction is a transaction of its own: it must not start
    // on a file that another copy of the program has replaced.
    if (m_transactionDepth == 0 && !sqlite3_stmt_readonly(statement.get()))
        requireSameFile();
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        throwError(code);
    return sqlite3_changes(m_db);
}

qint64 Database::lastInsertId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

void Database::executeScript(const QString& sql) {
    requireOpen();
    char* message = nullptr;
    // A script builds a data file from the program's own SQL text: its rows are not
    // the office's, and its commits are its own.
    m_scriptRunning = true;
    const int code = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    m_scriptRunning = false;
    const QString engineText = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    if (code != SQLITE_OK)
        throw AppError(QStringLiteral("数据库错误：%1").arg(engineText), kSource, -code);
}

void Database::beginTransaction() {
    if (m_transactionDepth > 0) {
        execute(QStringLiteral("SAVEPOINT level%1").arg(m_transactionDepth));
        ++m_transactionDepth;
        return;
    }
    requireSameFile();
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    // A restore renames its file over this one while it holds the lock taken here, so
    // the file is checked again once the lock is held: a write on the old file would
    // leave its journal where the new file would take it for its own.
    if (fileReplaced()) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throwReplaced(SQLITE_READONLY);
    }
    ++m_transactionDepth;
}

void Database::commit() {
    if (m_transactionDepth <= 0)
        return;
    const int level = m_transactionDepth - 1;
    if (level > 0) {
        execute(QStringLiteral("RELEASE level%1").arg(level));
        m_transactionDepth = level;
        return;
    }
    requireOpen();
    checkChangedRows();
    const int result = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    forgetChangedRows();
    if (result != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(m_db);
        if (!committedAfterAll(code))
            throwError(code);
    }
    m_transactionDepth = 0;
}

void Database::checkChangedRows() {
    const CommitCheck& check = commitCheck();
    if (check && !m_changed.empty()) {
        try {
            check(*this, m_changed);
        } catch (...) {
            rollback();
            throw;
        }
    }
    m_changesChecked = true;
}

void Database::forgetChangedRows() {
    m_changed.clear();
    m_changesChecked = false;
}

int Database::beforeCommit(void* self) {
    const auto* db = static_cast<Database*>(self);
    // Rows changed past the check (a change the connection did not make through its
    // own transaction or statement) turn the commit into a rollback.
    return commitCheck() && !db->m_changed.empty() && !db->m_changesChecked && !db->m_scriptRunning ? 1 : 0;
}

void Database::holdEveryCommitTo(CommitCheck check) {
    commitCheck() = std::move(check);
}

void Database::commit(const EngineWork& run) {
    if (m_transactionDepth != 1 || !run) {
        commit();
        return;
    }
    requireOpen();
    int code = SQLITE_OK;
    std::exception_ptr refused;
    // The check reads the changed rows again (an import's hundred thousand): it runs
    // where the commit runs, off the caller's thread.
    run([this, &code, &refused] {
        const CommitCheck& check = commitCheck();
        try {
            if (check && !m_changed.empty())
                check(*this, m_changed);
        } catch (...) {
            refused = std::current_exception();
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        m_changesChecked = true;
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            code = sqlite3_extended_errcode(m_db);
    });
    forgetChangedRows();
    if (refused) {
        m_transactionDepth = 0;
        std::rethrow_exception(refused);
    }
    if (code != SQLITE_OK && !committedAfterAll(code))
        throwError(code);
    m_transactionDepth = 0;
}

void Database::rollback(const EngineWork& run) {
    if (m_transactionDepth != 1 || !m_db || !run) {
        rollback();
        return;
    }
    run([this] { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); });
    forgetChangedRows();
    m_transactionDepth = 0;
}

bool Database::committedAfterAll(int code) const {
    // Deleting the journal is the commit's last step, taken once the file itself is on
    // disk. But SQLite lets go of the file when it fails, and another connection that
    // found the journal meanwhile rolled the change back: the journal being gone proves
    // nothing. The change counts as done only when it is checked to be in the file.
    // Any earlier failure leaves the journal, which the next read plays back.
    const int extended = code & 0xffff;
    if (extended != SQLITE_IOERR_DELETE && extended != SQLITE_IOERR_DELETE_NOENT)
        return false;
    if (fileReplaced())
        return false;
    sqlite3_file* file = nullptr;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
           GuardedVfs::lastCommitStays(file);
}

void Database::rollback() {
    if (m_transactionDepth <= 0 || !m_db)
        return;
    const int level = m_transactionDepth - 1;
    m_transactionDepth = level;
    // A rollback runs on error paths: it must not throw over the error being handled.
    if (level == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        forgetChangedRows();
    } else {
        const QByteArray sql = QStringLiteral("ROLLBACK TO level%1; RELEASE level%1").arg(level).toUtf8();
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
}

void Database::trackRowChanges(const QString& table) {
    requireOpen();
    if (!journalOf(table))
        m_journals.push_back({table.toUtf8(), {}, 0});
    sqlite3_update_hook(m_db, &Database::rowChanged, this);
    sqlite3_set_authorizer(m_db, &Database::authorize, this);
}

Database::Journal* Database::journalOf(const char* table) {
    for (Journal& journal : m_journals) {
        if (sqlite3_stricmp(table, journal.table.constData()) == 0)
            return &journal;
    }
    return nullptr;
}

const Database::Journal* Database::journalOf(const QString& table) const {
    const QByteArray name = table.toUtf8();
    for (const Journal& journal : m_journals) {
        if (sqlite3_stricmp(name.constData(), journal.table.constData()) == 0)
            return &journal;
    }
    return nullptr;
}

void Database::listChangedRow(const char* table, qint64 row, bool added) {
    auto found = std::find_if(m_changed.begin(), m_changed.end(), [table](const ChangedRows& rows) {
        return sqlite3_stricmp(table, rows.table.constData()) == 0;
    });
    if (found == m_changed.end())
        found = m_changed.insert(m_changed.end(), ChangedRows{QByteArray(table), {}, false});
    found->rows.push_back(row);
    found->added = found->added || added;
}

void Database::addToJournal(Journal& journal, qint64 row) {
    journal.rows.push_back(row);
    if (journal.rows.size() > kJournalLimit) {
        journal.rows.pop_front();
        ++journal.start;
    }
}

void Database::rowChanged(void* self, int operation, const char* database, const char* table, qint64 row) {
    auto* db = static_cast<Database*>(self);
    if (operation != SQLITE_DELETE && commitCheck() && !db->m_scriptRunning &&
        std::strcmp(database, "main") == 0)
        db->listChangedRow(table, row, operation == SQLITE_INSERT);
    if (CommitLedger::Writer& writer = *db->m_writer; writer.sharesRows && writer.rowsComplete) {
        writer.rows.emplace_back(table, row);
        // Past the journals' own bound the others read their copies again.
        if (writer.rows.size() > kJournalLimit) {
            writer.rowsComplete = false;
            writer.rows.clear();
        }
    }
    if (Journal* journal = db->journalOf(table))
        db->addToJournal(*journal, row);
}

int Database::authorize(void* self, int action, const char* first, const char* second, const char*,
                        const char*) {
    auto* db = static_cast<Database*>(self);
    // A table change names the database first and the table second.
    const char* table = action == SQLITE_ALTER_TABLE ? second : first;
    Journal* journal = table ? db->journalOf(table) : nullptr;
    const bool shared = db->m_writer->sharesRows;
    if (!journal && !shared)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_DELETE:
        // Ignoring the delete's authorisation keeps it deleting row by row (no
        // truncation), so that every deleted row reaches the journal.
        return SQLITE_IGNORE;
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
        // The journal cannot describe these: every reader starts again.
        if (journal) {
            journal->start = journal->end() + 1;
            journal->rows.clear();
        }
        if (shared)
            db->m_writer->rowsComplete = false;
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

void Database::shareRowChanges() {
    requireOpen();
    m_writer->sharesRows = true;
    sqlite3_update_hook(m_db, &Database::rowChanged, this);
    sqlite3_set_authorizer(m_db, &Database::authorize, this);
}

quint64 Database::rowChangePosition(const QString& table) const {
    const Journal* journal = journalOf(table);
    return journal ? journal->end() : 0;
}

Database::RowChanges Database::rowChangesSince(const QString& table, quint64 position) const {
    RowChanges changes;
    const Journal* journal = journalOf(table);
    if (!journal || position < journal->start || position > journal->end()) {
        changes.complete = false;
        return changes;
    }
    changes.position = journal->end();
    changes.rows.assign(journal->rows.begin() + std::ptrdiff_t(position - journal->start),
                        journal->rows.end());
    return changes;
}

bool Database::readStamp(CommitLedger::FileId& id, CommitLedger::Stamp& stamp) const {
    sqlite3_file* file = nullptr;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
           GuardedVfs::firstPageStamp(file, id, stamp);
}

qint64 Database::dataVersion() {
    const QString pragma = QStringLiteral("PRAGMA data_version");
    const QString column = QStringLiteral("data_version");
    qint64 engineVersion = query(pragma).integer(0, column);
    if (m_lastLook.made && engineVersion == m_lastLook.engineVersion)
        return m_lastLook.version;
    // The engine's version and the first page's stamp read under one lock, so that no
    // commit comes between them. Inside a transaction (a FileHold's too) its own lock serves.
    CommitLedger::FileId file;
    CommitLedger::Stamp stamp{};
    bool stamped = false;
    {
        const bool ownReadTransaction = sqlite3_get_autocommit(m_db) != 0;
        if (ownReadTransaction)
            execute(QStringLiteral("BEGIN"));
        try {
            engineVersion = query(pragma).integer(0, column);
            stamped = readStamp(file, stamp);
        } catch (const AppError&) {
            if (ownReadTransaction)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (ownReadTransaction)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (m_lastLook.made) {
        // Only writings of this program's own connections that listed their rows since
        // the last look: their rows are read again as this connection's own changes.
        // Anything else (another program, a stamp not known): every copy reads anew.
        CommitLedger::Between between;
        if (m_lastLook.stamped && stamped)
            between = CommitLedger::between(file, m_lastLook.stamp, stamp, m_openingId);
        if (between.known) {
            for (const CommitLedger::ChangedRow& row : between.rows)
                if (Journal* journal = journalOf(row.first.c_str()))
                    addToJournal(*journal, row.second);
        } else {
            ++m_lastLook.version;
        }
    }
    m_lastLook.made = true;
    m_lastLook.engineVersion = engineVersion;
    m_lastLook.stamped = stamped;
    m_lastLook.stamp = stamp;
    return m_lastLook.version;
}

Transaction::Transaction(Database& db)
    : m_db(db) {
    m_db.beginTransaction();
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit(const Database::EngineWork& run) {
    m_db.commit(run);
    m_done = true;
}

void Transaction::rollback(const Database::EngineWork& run) {
    if (m_done)
        return;
    m_done = true;
    m_db.rollback(run);
}

void Transaction::commit() {
    m_db.commit();
    m_done = true;
}

FileHold::FileHold(Database& db, Kind kind)
    : m_db(db) {
    m_db.execute(kind == Kind::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN"));
    try {
        m_db.query(QStringLiteral("SELECT count(*) AS n FROM sqlite_master"));
    } catch (const AppError&) {
        end();
        throw;
    }
}

FileHold::~FileHold() {
    end();
}

void FileHold::end() {
    try {
        m_db.execute(QStringLiteral("ROLLBACK"));
    } catch (const AppError&) {
        // Nothing was written under the hold: one that cannot end here ends with the connection.
    }
}
