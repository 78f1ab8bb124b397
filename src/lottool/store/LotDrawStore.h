#pragma once

#include <QList>
#include <QString>

class Database;

// One named draw as the office keeps it.
struct LotDraw {
    QString name; // upper case, the draw's key
    qint64 sort = 0;
    int icon = 1; // 1..7
};

// The named draws (table CQ) and the changes that carry a draw's name into
// its values and its history.
namespace LotDrawStore {

enum class Change { Done, NameTaken, Missing };

// Every draw, in the order of its sort number (as a number).
QList<LotDraw> draws(Database& db);
// The highest sort number plus one, or 1 without draws.
qint64 proposedSort(Database& db);
Change addDraw(Database& db, const LotDraw& draw);
// Changes the draw `oldName` and moves its values and history to the new name.
Change changeDraw(Database& db, const QString& oldName, const LotDraw& draw);
// Removes the draw with its values and its history.
void removeDraw(Database& db, const QString& name);

// Memory mode of a draw.
bool saveMode(Database& db, const QString& name);
void startMemory(Database& db, const QString& name);
// Switches memory mode off and forgets the picks it remembered.
void endMemory(Database& db, const QString& name);

} // namespace LotDrawStore
