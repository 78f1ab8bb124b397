/*
 * Reads the tip count and tip texts from the ini file through IniReader, and keeps each user's
 * place in the Users table. load and save throw AppError when the user's row is missing.
 */
#include "DailyTips.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "IniReader.h"

#include <climits>
#include <cmath>

namespace DailyTips {

QString iniPath() {
    return appPath + QStringLiteral("Support/Daily.ini");
}

// Example: "12.5" gives 12 and "13.5" gives 14, while 0.4 rounds to 0. Anything at or above
// INT_MAX gives INT_MAX. Zero, negatives, infinities and non-numbers give 0.
int total(const QString& iniPath) {
    bool ok = false;
    const double read =
        IniReader::value(QStringLiteral("Main"), QStringLiteral("Total"), iniPath).toDouble(&ok);
    if (!ok || !std::isfinite(read) || read <= 0)
        return 0;
    // Halves go to the even neighbour, as the number was always rounded.
    return read >= INT_MAX ? INT_MAX : int(std::nearbyint(read));
}

// Only a number out of range is turned round, not taken modulo. With total 5, 6 and 12 both give
// 1, while 0 and −2 give 5. With total 0, any positive number gives 1.
int wrap(int number, int total) {
    if (number > total)
        return 1;
    if (number <= 0)
        return total;
    return number;
}

QString text(int number, const QString& iniPath) {
    return IniReader::value(QStringLiteral("Content"), QString::number(number), iniPath);
}

QString positionText(int number, int total) {
    return QStringLiteral("第%1条 | 共%2条").arg(number).arg(total);
}

UserState load(Database& db, const QString& userName) {
    const RecordSet rows =
        db.query(QStringLiteral("SELECT lastDaily, showDaily FROM Users WHERE Name = ? LIMIT 1"), {userName});
    if (rows.isEmpty())
        throw AppError(QStringLiteral("没有找到用户“%1”的记录。").arg(userName), programTitle, -1);
    UserState state;
    state.lastDaily =
        rows.isNull(0, QStringLiteral("lastDaily")) ? 0 : int(rows.integer(0, QStringLiteral("lastDaily")));
    // A null showDaily counts as on, and so does any non-zero value.
    state.showDaily =
        rows.isNull(0, QStringLiteral("showDaily")) || rows.integer(0, QStringLiteral("showDaily")) != 0;
    return state;
}

void save(Database& db, const QString& userName, const UserState& state) {
    const qint64 changed =
        db.execute(QStringLiteral("UPDATE Users SET lastDaily = ?, showDaily = ? WHERE Name = ?"),
                   {state.lastDaily, state.showDaily ? 1 : 0, userName});
    if (changed == 0)
        throw AppError(QStringLiteral("没有找到用户“%1”的记录。").arg(userName), programTitle, -1);
}

} // namespace DailyTips
