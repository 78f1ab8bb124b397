#pragma once

#include "Database.h"
#include "Session.h"
#include "UserSettings.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The program's own state: its one connection to the data file, the user of the
// last login and the copies held in memory that follow the connection. Only the
// program's start (main.cpp) and the tests that play the program name it; every
// window and store is handed a Session or a connection. The window libraries do
// not link this library: a window that reaches for it does not link.

// The one connection to the data file. Replaced by each opening of the data file; never null.
extern std::unique_ptr<Database> dbConn;

extern QString currUserName;
extern int currUserLevel;
extern qint64 currLoginCount;
extern QDateTime lastLoginTime; // invalid at a first login

// The settings of the logged-in user.
extern UserSettings userSettings;

// The program's session: dbConn, its copies held in memory and the user above.
Session programSession();
