/*
 * Reads and changes the Users table and the selCol column layouts filed under each account name.
 * Each changing function hashes any new password first, then opens a transaction, checks the row
 * it depends on and writes, committing only at the end, so a return with an outcome other than
 * Done leaves the transaction uncommitted. The account named admin, in any letter case, is the
 * template: new accounts copy its layouts and removals keep them.
 */
#include "UserAccounts.h"

#include "AppState.h"
#include "Clock.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"
#include "PasswordHash.h"
#include "PasswordRule.h"

namespace UserAccounts {

namespace {

const QString kTemplateAccount = QStringLiteral("admin");

// Both sides are compared in upper case, so "Admin" or "ADMIN" also count as the template.
bool isTemplateAccount(const QString& name) {
    return name.toUpper() == kTemplateAccount.toUpper();
}

} // namespace

QString levelText(qint64 level) {
    switch (level) {
    case JuniorOperator:
        return QStringLiteral("1-初级操作员");
    case SeniorOperator:
        return QStringLiteral("2-高级操作员");
    case SuperAdministrator:
        return QStringLiteral("3-超级管理员");
    default:
        // A level outside 1 to 3, say 7, is shown as "7".
        return QString::number(level);
    }
}

QList<Listed> accountsByLastLogin(Database& db) {
    const RecordSet users = db.query(QStringLiteral("SELECT * FROM Users ORDER BY lastLogin DESC"));
    QList<Listed> accounts;
    accounts.reserve(users.rowCount());
    for (qint64 row = 0; row < users.rowCount(); ++row)
        accounts << Listed{
            users.text(row, QStringLiteral("Name")).trimmed(), users.integer(row, QStringLiteral("Class")),
            users.integer(row, QStringLiteral("loginCount")), users.text(row, QStringLiteral("lastLogin"))};
    return accounts;
}

Outcome addAccount(Database& db, const QString& name, int level, const QString& password) {
    // Hashing is slow: done before the data file is locked.
    const QString hashed = PasswordHash::hash(password);
    Transaction transaction(db);
    // Names are unique without regard to letter case (the column compares so).
    const RecordSet existing =
        db.query(QStringLiteral("SELECT Name FROM Users WHERE Name = ? LIMIT 1"), {name});
    if (!existing.isEmpty())
        return Outcome::NameTaken;
    DataFileRoom::makeRoomSure(db, QStringLiteral("Users"));
    db.execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, lastLogin) VALUES (?, ?, ?, ?)"),
               {name, level, hashed, dateTimeText(currentDateTime())});
    if (!isTemplateAccount(name)) {
        // Layouts left behind under this name would double the columns.
        db.execute(QStringLiteral("DELETE FROM selCol WHERE userName = ?"), {name});
        // The room asked for is the number of admin's layout rows about to be copied.
        DataFileRoom::makeRoomSure(
            db, QStringLiteral("selCol"),
            db.query(QStringLiteral("SELECT count(*) AS n FROM selCol WHERE userName = ?"),
                     {kTemplateAccount})
                .integer(0, QStringLiteral("n")));
        // The copy starts from admin's defaults, not its current choices: Width takes DWidth,
        // Display takes DDisplay and Sort takes DSort, so a column admin has widened still opens
        // at its default width for the new account.
        db.execute(
            QStringLiteral(
                "INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, Alignment, "
                "Display, Sort, DSort, DWidth, DDisplay) "
                "SELECT ?, TableName, FieldName, FieldMemo, DWidth, Alignment, DDisplay, DSort, DSort, "
                "DWidth, DDisplay FROM selCol WHERE userName = ? ORDER BY ID"),
            {name, kTemplateAccount});
    }
    transaction.commit();
    return Outcome::Done;
}

Outcome modifyAccount(Database& db, const QString& name, int level, const std::optional<QString>& newPassword,
                      const std::optional<QString>& oldPassword) {
    // When no new password is given, the hash is left empty and never written; hashing stays
    // outside the transaction, as in addAccount.
    const QString hashed = newPassword ? PasswordHash::hash(*newPassword) : QString();
    Transaction transaction(db);
    const RecordSet row =
        db.query(QStringLiteral("SELECT Password FROM Users WHERE Name = ? LIMIT 1"), {name});
    if (row.isEmpty())
        return Outcome::NotFound;
    // The old password is checked only when one is given; without it, the level and password
    // change unchecked.
    if (oldPassword && !PasswordRule::matches(row.text(0, QStringLiteral("Password")), *oldPassword))
        return Outcome::WrongOldPassword;
    // The level is written on every successful call, even when only the password is meant to
    // change.
    db.execute(QStringLiteral("UPDATE Users SET Class = ? WHERE Name = ?"), {level, name});
    if (newPassword)
        db.execute(QStringLiteral("UPDATE Users SET Password = ? WHERE Name = ?"), {hashed, name});
    transaction.commit();
    return Outcome::Done;
}

Outcome changePassword(Database& db, const QString& name, const QString& oldPassword,
                       const QString& newPassword) {
    const QString hashed = PasswordHash::hash(newPassword);
    Transaction transaction(db);
    const RecordSet row =
        db.query(QStringLiteral("SELECT Password FROM Users WHERE Name = ? LIMIT 1"), {name});
    if (row.isEmpty())
        return Outcome::NotFound;
    // The stored hash is checked before the new one is written; a mismatch returns without
    // committing.
    if (!PasswordRule::matches(row.text(0, QStringLiteral("Password")), oldPassword))
        return Outcome::WrongOldPassword;
    db.execute(QStringLiteral("UPDATE Users SET Password = ? WHERE Name = ?"), {hashed, name});
    transaction.commit();
    return Outcome::Done;
}

void removeAccount(Database& db, const QString& name) {
    Transaction transaction(db);
    // Nothing checks that the account exists: an unknown name deletes nothing and the transaction
    // still commits.
    db.execute(QStringLiteral("DELETE FROM Users WHERE Name = ?"), {name});
    if (!isTemplateAccount(name))
        db.execute(QStringLiteral("DELETE FROM selCol WHERE userName = ?"), {name});
    transaction.commit();
}

} // namespace UserAccounts
