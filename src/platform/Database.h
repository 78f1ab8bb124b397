#pragma once

#include "CommitLedger.h"
#include "RecordSet.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class AppError;

// Whether `error` is the data file held by another connection (the program's own or
// another program's): busy or locked, from the engine's own code.
bool isFileBusy(const AppError& error);

// One column of the row being read, found once: its type, number and text are
// then read without another lookup in the statement (each lookup takes the
// connection's lock). Valid until the row's next column is read or the
// statement steps on, on the thread that reads the row.
class ColumnView {
public:
    // How the engine stored the value, before any conversion.
    enum class StoredType { Integer, Real, Text, Blob, Null };
    StoredType storedType() const;
    bool isNull() const;
    // Whether the value is stored as a floating-point number.
    bool isReal() const;
    qint64 integer() const;
    double real() const;
    // The value as the engine's text, UTF-8: pointer and length.
    std::pair<const char*, int> utf8View() const;

private:
    friend class RowView;
    // The engine's value, which its header names differently from one SQLite to the
    // next: only Database.cpp, which includes that header, looks inside.
    struct EngineValue;
    explicit ColumnView(EngineValue* value)
        : m_value(value) {}
    EngineValue* m_value;
};

// One row of a statement being read, handed to a visitor without copying it:
// valid only during the visit.
class RowView {
public:
    explicit RowView(sqlite3_stmt* statement)
        : m_statement(statement) {}
    int columnCount() const;
    // Column `column`, for several reads of its value.
    ColumnView column(int column) const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    // Whether the value is stored as a floating-point number.
    bool isReal(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The value as the engine's text (numbers converted as SQL converts them), UTF-8.
    QByteArray utf8(int column) const;
    // Pointer and length of that text, valid until the next column read.
    std::pair<const char*, int> utf8View(int column) const;
    QVariant value(int column) const;

private:
    sqlite3_stmt* m_statement;
};

// The one kind of connection to the encrypted data file (SQLCipher). SQL text is
// fixed by the caller; every value travels as a bound parameter. Errors are
// thrown as AppError with a description the user can act on.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing data file (or creates one when `create` is set) with the
    // given key, and proves the key by reading the schema.
    void open(const QString& path, const QByteArray& key, bool create = false);
    // Opens a file only to read it (a backup copy, which may be write-protected).
    void openForReading(const QString& path, const QByteArray& key);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Encrypts the whole file anew with `newKey`; outside any transaction.
    void rekey(const QByteArray& newKey);
    // Keeps every other connection, of this program or another, off the file from now
    // until this connection closes, writing nothing; this connection reads on (a copy
    // of the whole file is made through it). Throws AppError when another connection
    // holds the file (busy).
    void holdExclusivelyUntilClosed();
    // Copies the file page by page into the empty file that `target` is open on, each
    // page encrypted anew with `target`'s key. The copy is written without a journal and
    // not flushed: it is to be flushed and checked before it is used, and `target` only
    // closed after it. `progress` is told the pages copied and the pages in all after each
    // step of about a hundredth of the file; what it throws stops the copy. Throws AppError.
    void copyPagesInto(Database& target, const std::function<void(qint64 done, qint64 total)>& progress);
    // SQLite's quick check of the whole file: every page of every table and index is read
    // (so decrypted, its authentication code checked) and each tree's structure checked,
    // but an index's entries are not compared with its table's rows. `progress` is told
    // the bytes read so far and the file's size while the check runs; what it throws
    // stops the check. True when the file passed.
    bool quickCheck(const std::function<void(qint64 done, qint64 total)>& progress);
    // SQLite's full integrity check: the quick check, and every index's entries compared
    // with its table's rows and every NOT NULL column read. Told and stopped as above.
    bool integrityCheck(const std::function<void(qint64 done, qint64 total)>& progress);
    // The pages the file holds.
    qint64 pageCount() const;
    const QString& path() const { return m_path; }
    // True when another file now stands at the path this connection opened.
    bool fileReplaced() const;
    // Different for every opening of a connection in this process.
    quint64 openingId() const { return m_openingId; }
    // How long a statement waits for another copy's lock before it reports the
    // file busy; kept for later openings. Tests of such races set it short.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    RecordSet query(const QString& sql, const QVariantList& params = {}) const;
    // Hands each row to `visit` as it is read, for results too large to hold as a RecordSet.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const QVariantList& row)>& visit) const;
    // The leaner reader: `visit` sees each row in place and returns false to stop.
    void forEachRowView(const QString& sql, const QVariantList& params,
                        const std::function<bool(const RowView& row)>& visit) const;
    // Something that opens a given connection on this connection's file, with its
    // key, only to read it: for a second connection on another thread.
    std::function<void(Database&)> readingOpener() const;
    // The same for a second connection that writes, on another thread, and waits for the
    // file as long as this one: its commits are the program's own to this connection
    // (shareRowChanges).
    std::function<void(Database&)> writingOpener() const;
    // Derives the key those connections open with now, on the calling thread, so
    // that the first of them (a load's, which yields to everything else, or one
    // answering the user) does not spend a slow key derivation first.
    void prepareReadingKey() const;
    // Bounds the page cache to `kibibytes`: for a connection that reads each page
    // once, which would otherwise keep up to 256 MB of pages it will not read again.
    void limitPageCache(qint64 kibibytes);
    // Ends any statement of this connection with an error once `stop` is set, also
    // while it runs: for a reader on another thread whose answer is no longer wanted.
    void stopWhen(std::shared_ptr<const std::atomic<bool>> stop);
    // Runs a statement that changes rows and returns how many it changed.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    // Several statements without parameters, for building a data file from its SQL text.
    void executeScript(const QString& sql);

    // Nestable: the outermost level is a transaction, inner levels are savepoints.
    // A write transaction, and a change outside one, is refused when the file was
    // replaced by another copy of the program since this connection opened it.
    bool inTransaction() const { return m_transactionDepth > 0; }
    void beginTransaction();
    void commit();
    void rollback();
    // Runs the engine's part of ending a transaction, perhaps on another thread while the
    // caller's thread handles its events; returns once it ended.
    using EngineWork = std::function<void(const std::function<void()>& work)>;
    // The same as commit() and rollback(), the outermost transaction's writing and flushing
    // handed to `run` (a large one takes seconds). The connection's own state changes on
    // this thread, after `run` returned: until then the transaction counts as open, and any
    // other use of the connection waits for the engine.
    void commit(const EngineWork& run);
    void rollback(const EngineWork& run);

    // The journal of the rows of a table that this connection inserted, updated
    // or deleted, so that copies held in memory can follow every writer. A change
    // that was rolled back is listed too: readers read the row again. Each table
    // tracked has a journal of its own.
    void trackRowChanges(const QString& table);
    // The journal's position now; it only grows while the connection is open.
    quint64 rowChangePosition(const QString& table) const;
    struct RowChanges {
        bool complete = true; // false when the journal no longer reaches back that far
        std::vector<qint64> rows;
        quint64 position = 0;
    };
    RowChanges rowChangesSince(const QString& table, quint64 position) const;
    // Lists every row this connection changes for the process's other connections: a
    // commit of it that they find in the file is then taken as the program's own, its
    // rows added to their journals (CommitLedger), and their copies are not read again.
    void shareRowChanges();
    // Moves when another program (or a connection of this one that did not list its
    // rows) committed a change to the file; a commit of a connection that shares its
    // rows only adds them to this connection's journals.
    qint64 dataVersion();

    // The journal mode every data file holds, stated at every opening and read back.
    static constexpr const char* kJournalMode = "delete";

    // The rows of one table that a transaction inserted or updated, for the check that
    // every commit passes.
    struct ChangedRows {
        QByteArray table;
        std::vector<qint64> rows; // in the order changed, perhaps repeated
        bool added = false;       // some were inserted
    };
    using CommitCheck = std::function<void(Database& db, const std::vector<ChangedRows>& changed)>;
    // Holds every commit of every connection of this process that changed rows to
    // `check`, run inside the transaction just before its commit: what it throws rolls
    // the transaction back and is thrown on. A change outside a transaction becomes a
    // transaction of its own, and a commit whose rows the check did not see (a change
    // made some other way) is rolled back by the engine. Set once at the start; an
    // empty check holds nothing.
    static void holdEveryCommitTo(CommitCheck check);

private:
    void openWithFlags(const QString& path, const QByteArray& key, int flags);
    bool passesCheck(const char* pragma, qint64 cacheKiB,
                     const std::function<void(qint64 done, qint64 total)>& progress);
    bool passesCheck(const char* pragma, const std::function<void(qint64 done, qint64 total)>& progress);
    void requireOpen() const;
    void bindAll(sqlite3_stmt* statement, const QVariantList& params) const;
    [[noreturn]] void throwError(int code, const QString& context = QString()) const;

    // Device and inode of the file opened, to tell when another file was put in its place.
    static std::pair<quint64, quint64> fileIdentity(const QString& path);
    // Refuses a write on a file that another copy of the program replaced.
    void requireSameFile() const;
    [[noreturn]] void throwReplaced(int code) const;
    // Whether a commit that failed with `code` reached the file all the same.
    bool committedAfterAll(int code) const;
    // Runs the commit check on the rows changed since the transaction began; what it
    // throws is thrown on, the transaction still open.
    void checkChangedRows();
    void forgetChangedRows();
    static int beforeCommit(void* self);

    sqlite3* m_db = nullptr;
    QString m_path;
    std::pair<quint64, quint64> m_fileIdentity{0, 0};
    int m_transactionDepth = 0;
    QByteArray m_key;
    quint64 m_openingId = 0;
    int m_busyTimeout = 5000;
    std::shared_ptr<const std::atomic<bool>> m_stop;

    // The busy handler: waits up to the busy timeout, see LoweredReaders.
    static int waitForTheFile(void* self, int calls);
    static void rowChanged(void* self, int operation, const char* database, const char* table, qint64 row);
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    struct Journal {
        QByteArray table;
        std::deque<qint64> rows;
        quint64 start = 0; // the position of rows.front()
        quint64 end() const { return start + rows.size(); }
    };
    Journal* journalOf(const char* table);
    const Journal* journalOf(const QString& table) const;
    void addToJournal(Journal& journal, qint64 row);
    void listChangedRow(const char* table, qint64 row, bool added);
    // The file's state as this connection last looked (dataVersion).
    struct LastLook {
        bool made = false;
        qint64 engineVersion = 0; // PRAGMA data_version
        bool stamped = false;     // the first page's stamp is known
        CommitLedger::Stamp stamp{};
        qint64 version = 0; // what dataVersion() answers
    };
    bool readStamp(CommitLedger::FileId& id, CommitLedger::Stamp& stamp) const;
    std::vector<Journal> m_journals;
    // The rows the open transaction changed, for the commit check.
    std::vector<ChangedRows> m_changed;
    bool m_changesChecked = false;
    bool m_scriptRunning = false;
    LastLook m_lastLook;
    // What this connection tells of its own writings; the file layer points at it.
    std::unique_ptr<CommitLedger::Writer> m_writer;
};

// Runs a block in one transaction: it commits only when commit() is called, and
// rolls back when it goes out of scope without that (an exception, a return).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Commits or rolls back with the engine's part handed to `run` (Database::commit(run)).
    void commit(const Database::EngineWork& run);
    void rollback(const Database::EngineWork& run);

private:
    Database& m_db;
    bool m_done = false;
};

// Holds the file still on a connection, writing nothing, for the length of a copy:
// Read lets other copies of the program read on but commit nothing; Exclusive lets
// no other copy read or write, nor leave a journal beside the file. Taking the hold
// reads the first page, which rolls back a change that was cut off earlier. Throws
// AppError when the hold cannot be had (another copy holds the file: busy).
class FileHold {
public:
    enum class Kind { Read, Exclusive };
    FileHold(Database& db, Kind kind);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    void end();
    Database& m_db;
};
