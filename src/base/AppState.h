#pragma once

#include <QString>

// What the whole program reads: its folders, version and title, the user levels.
// The connection and the logged-in user are not here: windows are handed them.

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

extern QString sysInfo;
