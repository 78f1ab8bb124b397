#pragma once

#include <QString>
#include <QStringList>

class Database;

// The short lists of used values kept in Basic, one list per key (a field's
// name), compared without regard to letter case.
namespace RecentValueStore {

// Renews `value` when the list holds it already, otherwise adds it, first
// dropping the value at position `capacity` (most recent first) when the list
// is full. A blank value is not remembered. Never fails its caller: each step is
// passed over on its own when it fails.
void remember(Database& db, const QString& key, const QString& value, int capacity);
// The same in one transaction that either does all of it or nothing; a failure
// is thrown to the caller.
void rememberAllOrNothing(Database& db, const QString& key, const QString& value, int capacity);

// The remembered values in name order, trimmed, blanks left out.
QStringList names(Database& db, const QString& key);

} // namespace RecentValueStore
