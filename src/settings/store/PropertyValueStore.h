#pragma once

#include <QString>
#include <optional>
#include <vector>

class Database;

// The six supplier property lists (tables Pro1..Pro6, lists 1 to 6) and the
// money types (list 7): their values and whether a supplier uses one.
namespace PropertyValueStore {

// The list number of the money types.
inline constexpr int kMoneyTypeList = 7;

struct Value {
    qint64 id = 0;
    QString name;
};

// The suppliers using a value: all of them counted, names as far as the message shows them.
struct Usage {
    qint64 count = 0;
    QString names; // "| A | B | " cut after 100 characters with "\r\n ......"
};

std::vector<Value> values(Database& db, int list);
// The value's name as stored; empty when the list holds no such ID.
std::optional<QString> name(Database& db, int list, qint64 id);
// False when the list already holds the name (nothing written).
bool add(Database& db, int list, const QString& name);
// False when another value of the list holds the name (nothing written).
bool rename(Database& db, int list, qint64 id, const QString& name);
Usage usage(Database& db, int list, qint64 id);
// Deletes the value unless a supplier uses it, checked in the same transaction;
// on refusal `usage` tells who uses it.
bool removeUnused(Database& db, int list, qint64 id, Usage* usage);

} // namespace PropertyValueStore
