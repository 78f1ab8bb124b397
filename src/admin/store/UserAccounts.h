#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// The accounts in the Users table and the column layouts they own. Each change
// is one transaction that checks the rows it depends on inside it; passwords
// are stored only as hashes.
namespace UserAccounts {

// "1-初级操作员", "2-高级操作员", "3-超级管理员"; the digit alone for any other level.
QString levelText(qint64 level);

// One row of the account list.
struct Listed {
    QString name; // trimmed
    qint64 level = 0;
    qint64 loginCount = 0;
    QString lastLogin;
};
// Every account, the last to log in first.
QList<Listed> accountsByLastLogin(Database& db);

enum class Outcome { Done, NameTaken, NotFound, WrongOldPassword };

// Adds the account with the present time as its last login and, unless it is
// named admin, a copy of admin's default column layouts.
Outcome addAccount(Database& db, const QString& name, int level, const QString& password);

// Sets the level and, when newPassword is given, the password. With
// oldPassword given the stored password must match it first.
Outcome modifyAccount(Database& db, const QString& name, int level, const std::optional<QString>& newPassword,
                      const std::optional<QString>& oldPassword);

// Replaces the password of an account after checking its old one.
Outcome changePassword(Database& db, const QString& name, const QString& oldPassword,
                       const QString& newPassword);

// Deletes the account and its column layouts; admin's layouts stay, being
// the template of every new account.
void removeAccount(Database& db, const QString& name);

} // namespace UserAccounts
