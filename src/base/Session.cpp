/*
 * Reads the connection through its slot and writes the logged-in user into the variables the
 * session points at.
 */
#include "Session.h"

#include "Database.h"

bool Session::connected() const {
    return *m_connection && (*m_connection)->isOpen();
}

void Session::logIn(const QString& name, int level, qint64 loginCount, const QDateTime& lastLoginTime) const {
    *m_userName = name;
    *m_userLevel = level;
    *m_loginCount = loginCount;
    *m_lastLoginTime = lastLoginTime;
}
