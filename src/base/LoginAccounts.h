#pragma once

#include "AppError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// What the login window reads and records: the data file's version and login
// picture, the accounts to choose from and each login.
namespace LoginAccounts {

struct ScreenSettings {
    QString version;
    qint64 loginPicture = 0;
};
// The single publicSet row; throws AppError when the table holds none.
ScreenSettings screenSettings(Database& db);

// Stores the chosen login picture and clears the window state kept beside it.
void storeLoginPicture(Database& db, int index);

// The account names, the last to log in first.
QStringList namesByLastLogin(Database& db);

struct Account {
    QString name; // as stored, trimmed
    QString password;
    qint64 level = 0;
    bool hasLoginCount = false;
    qint64 loginCount = 0;
    QDateTime lastLogin;
};
// The account of that name (compared without regard to letter case).
std::optional<Account> find(Database& db, const QString& name);

// The error of an account whose login count is missing.
AppError missingLoginCount();

// Records a login of `name` at `when` in one transaction: the last login and the
// count, raised in the data file so that logins of two copies at once both
// count. A given `plainPassword` is stored as its hash. Returns the new count.
qint64 recordLogin(Database& db, const QString& name, const QDateTime& when,
                   const std::optional<QString>& plainPassword);

} // namespace LoginAccounts
