#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class Database;
class LogSearchIndex;
class SupplierDrawIndex;
class SupplierSearchIndex;
struct UserSettings;

// The copies of the supplier register and of the log held in memory that follow
// one connection; they belong with that connection.
struct MemoryCopies {
    SupplierSearchIndex* search = nullptr;
    SupplierDrawIndex* draw = nullptr;
    LogSearchIndex* log = nullptr;
};

// What a window works with: the connection to the data file, the copies held in
// memory that follow it, and the logged-in user with the user's settings. The
// program's start builds the one the windows are handed; a test builds one over
// its own connection. It holds the connection's slot rather than the connection,
// because a restore opens the data file again on a new connection while the main
// window is still open; and the user by reference, because the login fills it in.
class Session {
public:
    Session(std::unique_ptr<Database>& connection, QString& userName, int& userLevel, qint64& loginCount,
            QDateTime& lastLoginTime, UserSettings& settings, MemoryCopies copies)
        : m_connection(&connection)
        , m_userName(&userName)
        , m_userLevel(&userLevel)
        , m_loginCount(&loginCount)
        , m_lastLoginTime(&lastLoginTime)
        , m_settings(&settings)
        , m_copies(copies) {}

    Database& db() const { return **m_connection; }
    // The slot that holds the connection, for the restore, which opens the data file anew.
    std::unique_ptr<Database>& connectionSlot() const { return *m_connection; }
    // Whether the connection is there and open, for work done while the program ends.
    bool connected() const;

    const QString& userName() const { return *m_userName; }
    int userLevel() const { return *m_userLevel; }
    qint64 loginCount() const { return *m_loginCount; }
    // The login before this one; invalid at a first login.
    const QDateTime& lastLoginTime() const { return *m_lastLoginTime; }
    // The login fills in who is logged in; `name` alone with level 0 while a login is checked.
    void logIn(const QString& name, int level, qint64 loginCount, const QDateTime& lastLoginTime) const;
    void logOut() const { logIn(QString(), 0, *m_loginCount, *m_lastLoginTime); }
    UserSettings& settings() const { return *m_settings; }

    SupplierSearchIndex& searchIndex() const { return *m_copies.search; }
    SupplierDrawIndex& drawIndex() const { return *m_copies.draw; }
    LogSearchIndex& logIndex() const { return *m_copies.log; }

private:
    std::unique_ptr<Database>* m_connection;
    QString* m_userName;
    int* m_userLevel;
    qint64* m_loginCount;
    QDateTime* m_lastLoginTime;
    UserSettings* m_settings;
    MemoryCopies m_copies;
};
