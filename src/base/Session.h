#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class Database;
struct UserSettings;

// What a window works with: the connection to the data file and the logged-in
// user with the user's settings. The main window hands it to the windows it
// opens; a test builds one over its own connection. It holds the connection's
// slot rather than the connection, because a restore opens the data file again
// on a new connection while the main window is still open.
class Session {
public:
    Session(std::unique_ptr<Database>& connection, const QString& userName, const int& userLevel,
            const qint64& loginCount, const QDateTime& lastLoginTime, UserSettings& settings)
        : m_connection(&connection)
        , m_userName(&userName)
        , m_userLevel(&userLevel)
        , m_loginCount(&loginCount)
        , m_lastLoginTime(&lastLoginTime)
        , m_settings(&settings) {}

    // The program's session: its one connection and the user of the last login.
    static Session program();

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
    UserSettings& settings() const { return *m_settings; }

private:
    std::unique_ptr<Database>* m_connection;
    const QString* m_userName;
    const int* m_userLevel;
    const qint64* m_loginCount;
    const QDateTime* m_lastLoginTime;
    UserSettings* m_settings;
};
