/*
 * Reads and records what the login window needs: the first publicSet row for the version and login
 * picture, the Users rows to choose and check an account, and the update each login makes. Each
 * function runs its statements on the given connection. Only recordLogin groups its steps in a
 * Transaction, reaching commit only when the count has been raised and read back and any new
 * password hash stored.
 */
#include "LoginAccounts.h"

#include "Database.h"
#include "DateTimeText.h"
#include "PasswordHash.h"

namespace LoginAccounts {

ScreenSettings screenSettings(Database& db) {
    const RecordSet settings = db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    // Only the first row is read: LIMIT 1 with no ORDER BY, so which row that is when several
    // exist is up to SQLite.
    if (settings.isEmpty())
        throw AppError(QStringLiteral("公共设置（publicSet）中没有记录。"), QStringLiteral("Tenvora"), -1);
    return {settings.text(0, QStringLiteral("Version")), settings.integer(0, QStringLiteral("loginPic"))};
}

void storeLoginPicture(Database& db, int index) {
    db.execute(QStringLiteral("UPDATE publicSet SET Login_WS = 0, loginPic = ?"), {index});
}

QStringList namesByLastLogin(Database& db) {
    const RecordSet users = db.query(QStringLiteral("SELECT Name FROM Users ORDER BY lastLogin DESC"));
    QStringList names;
    for (qint64 row = 0; row < users.rowCount(); ++row)
        names << users.text(row, QStringLiteral("Name"));
    return names;
}

std::optional<Account> find(Database& db, const QString& name) {
    const RecordSet account = db.query(QStringLiteral("SELECT * FROM Users WHERE Name = ? LIMIT 1"), {name});
    if (account.isEmpty())
        return std::nullopt;
    // hasLoginCount records whether the stored count is NULL, so a caller can refuse with
    // missingLoginCount instead of trusting the number in loginCount.
    return Account{account.text(0, QStringLiteral("Name")).trimmed(),
                   account.text(0, QStringLiteral("Password")),
                   account.integer(0, QStringLiteral("Class")),
                   !account.isNull(0, QStringLiteral("loginCount")),
                   account.integer(0, QStringLiteral("loginCount")),
                   dateTimeFromText(account.text(0, QStringLiteral("lastLogin")))};
}

AppError missingLoginCount() {
    return AppError(QStringLiteral("登录次数（loginCount）为空，无法登录。"), QStringLiteral("Tenvora"), -1);
}

qint64 recordLogin(Database& db, const QString& name, const QDateTime& when,
                   const std::optional<QString>& plainPassword) {
    Transaction transaction(db);
    // A NULL loginCount stays NULL after loginCount + 1, which the read-back below catches.
    db.execute(QStringLiteral("UPDATE Users SET lastLogin = ?, loginCount = loginCount + 1 WHERE Name = ?"),
               {dateTimeText(when), name});
    const RecordSet counted =
        db.query(QStringLiteral("SELECT loginCount FROM Users WHERE Name = ? LIMIT 1"), {name});
    // An empty result means no account of that name matched, so the UPDATE changed nothing; that
    // case throws the same error as a NULL count.
    if (counted.isEmpty() || counted.isNull(0, QStringLiteral("loginCount")))
        throw missingLoginCount();
    const qint64 loginCount = counted.integer(0, QStringLiteral("loginCount"));
    // The password is stored only after the count checks out, so a throw above leaves it
    // unchanged.
    if (plainPassword)
        db.execute(QStringLiteral("UPDATE Users SET Password = ? WHERE Name = ?"),
                   {PasswordHash::hash(*plainPassword), name});
    transaction.commit();
    return loginCount;
}

} // namespace LoginAccounts
