#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One saved pick of a named draw.
struct LotPick {
    qint64 id = 0;
    QString value;
    QString time; // "YYYY-MM-DD HH:MM:SS"
    QString userName;
};

// The saved picks (table cqHistory) and the two settings the draw windows keep.
namespace LotHistoryStore {

// Newest first.
QList<LotPick> picks(Database& db, const QString& draw);
// The picks memory mode still counts as drawn, in saving order.
QStringList remembered(Database& db, const QString& draw);
// Saved in the name of `userName`, who picked it.
void savePick(Database& db, const QString& draw, const QString& value, bool remember,
              const QString& userName);
// Removes the given picks, all or none.
void removePicks(Database& db, const QList<qint64>& ids);

// publicSet.cqShowValue: whether the rolling rows show the values.
bool showValues(Database& db);
void storeShowValues(Database& db, bool show);
// Users.cqShow of the user `userName`: 0 large icons, 1 small icons, 2 list, 3 details.
int valueView(Database& db, const QString& userName);
void storeValueView(Database& db, const QString& userName, int view);

} // namespace LotHistoryStore
