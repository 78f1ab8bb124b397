#pragma once

#include <QString>
#include <vector>

class Database;

// The remembered value lists kept in Basic, one list per key (compared
// without regard to letter case), newest first.
namespace RememberedValueStore {

struct Value {
    qint64 id = 0;
    QString name;
};

std::vector<Value> values(Database& db, const QString& key);
void add(Database& db, const QString& key, const QString& value);
// Leaves lastUsed alone.
void rename(Database& db, const QString& key, qint64 id, const QString& value);
void remove(Database& db, qint64 id);

} // namespace RememberedValueStore
