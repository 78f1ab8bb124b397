#pragma once

#include "Database.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The state the whole program shares: the one connection, the folders, the
// logged-in user. Set during start-up and login; read everywhere.

// The one connection to the data file. Replaced by each openDataFile; never null.
extern std::unique_ptr<Database> dbConn;

// Folders, each ending with '/'. appPath is the program folder with Support/ in it;
// tempPath is private to the user.
extern QString appPath;
extern QString tempPath;
extern QString winPath;

// The program version, as the data file's publicSet.Version should read.
inline const QString softVersion = QStringLiteral("2.00");
// The program's title, shown where a message box or window has no title of its own.
inline const QString programTitle = QStringLiteral("Tenvora");

// User levels.
enum UserLevel { JuniorOperator = 1, SeniorOperator = 2, SuperAdministrator = 3 };

extern QString currUserName;
extern int currUserLevel;
extern qint64 currLoginCount;
extern QDateTime lastLoginTime; // invalid at a first login

extern QString sysInfo;
