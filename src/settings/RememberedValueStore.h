#pragma once

#include <QString>
#include <vector>

// The remembered value lists kept in Basic, one list per key (compared
// without regard to letter case), newest first.
namespace RememberedValueStore {

struct Value {
    qint64 id = 0;
    QString name;
};

std::vector<Value> values(const QString& key);
void add(const QString& key, const QString& value);
// Leaves lastUsed alone.
void rename(const QString& key, qint64 id, const QString& value);
void remove(qint64 id);

} // namespace RememberedValueStore
