#pragma once

#include "LotDrawStore.h"

#include <QList>
#include <QString>

class Database;

// One value of a named draw.
struct LotValue {
    QString value; // upper case; the key within its draw
    qint64 sort = 0;
};

// The values of the named draws (table cqValue). The history keeps the text a
// value had when it was drawn, so nothing here touches it.
namespace LotValueStore {

// The draw's values in the order of their sort number (as a number).
QList<LotValue> values(Database& db, const QString& draw);
qint64 proposedSort(Database& db, const QString& draw);
LotDrawStore::Change addValue(Database& db, const QString& draw, const LotValue& value);
LotDrawStore::Change changeValue(Database& db, const QString& draw, const QString& oldValue,
                                 const LotValue& value);
void removeValue(Database& db, const QString& draw, const QString& value);

} // namespace LotValueStore
