#pragma once

#include "MemoryCopy.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

class Database;
struct UserSettings;

// The copies held in memory that follow one connection; they belong with that connection.
using MemoryCopies = std::vector<MemoryCopy*>;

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
        , m_copies(std::move(copies)) {}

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

    // The copy of type `Copy` that follows the connection. A session built without
    // one is a programmer's error.
    template <class Copy> Copy& copy() const {
        static_assert(std::is_base_of_v<MemoryCopy, Copy>);
        for (MemoryCopy* held : m_copies)
            if (auto* found = dynamic_cast<Copy*>(held))
                return *found;
        throw std::logic_error("the session holds no such copy");
    }

private:
    std::unique_ptr<Database>* m_connection;
    QString* m_userName;
    int* m_userLevel;
    qint64* m_loginCount;
    QDateTime* m_lastLoginTime;
    UserSettings* m_settings;
    MemoryCopies m_copies;
};
