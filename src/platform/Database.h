#pragma once

#include "RecordSet.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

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
    const QString& path() const { return m_path; }

    RecordSet query(const QString& sql, const QVariantList& params = {}) const;
    // Hands each row to `visit` as it is read, for results too large to hold as a RecordSet.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const QVariantList& row)>& visit) const;
    // Runs a statement that changes rows and returns how many it changed.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    // Several statements without parameters, for building a data file from its SQL text.
    void executeScript(const QString& sql);

    // Nestable: the outermost level is a transaction, inner levels are savepoints.
    bool inTransaction() const { return m_transactionDepth > 0; }
    void beginTransaction();
    void commit();
    void rollback();

private:
    void openWithFlags(const QString& path, const QByteArray& key, int flags);
    void requireOpen() const;
    void bindAll(sqlite3_stmt* statement, const QVariantList& params) const;
    [[noreturn]] void throwError(int code, const QString& context = QString()) const;

    // Device and inode of the file opened, to tell when another file was put in its place.
    static std::pair<quint64, quint64> fileIdentity(const QString& path);
    bool fileReplaced() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    std::pair<quint64, quint64> m_fileIdentity{0, 0};
    int m_transactionDepth = 0;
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

private:
    Database& m_db;
    bool m_done = false;
};
