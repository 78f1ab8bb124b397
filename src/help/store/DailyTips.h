#pragma once

#include <QString>

class Database;

// The tips of the day kept in Support/Daily.ini ([Main] Total=n, [Content] 1..n)
// and each user's place in them (Users.lastDaily, Users.showDaily).
namespace DailyTips {

// Support/Daily.ini under the program folder.
QString iniPath();

// The number of tips: [Main] Total read as a number and rounded; 0 when it is
// missing, not a number or below 0.
int total(const QString& iniPath);

// Tip numbers run round: past n comes 1, before 1 comes n (0 when there are none).
int wrap(int number, int total);

// The trimmed text of tip `number`; empty when it is missing.
QString text(int number, const QString& iniPath);

// "第i条 | 共n条"
QString positionText(int number, int total);

struct UserState {
    int lastDaily = 0; // the tip shown when the user last closed the window
    bool showDaily = true;
};

// The user's row; a lastDaily without a value counts as 0. Throws AppError
// when the row cannot be read or the user has none.
UserState load(Database& db, const QString& userName);
// Stores both values in the user's row. Throws AppError when that fails.
void save(Database& db, const QString& userName, const UserState& state);

} // namespace DailyTips
