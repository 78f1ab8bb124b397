#pragma once

#include <QString>
#include <QtGlobal>

class AppError;
class Database;

// What every writer asks before it adds rows: whether the table has room for them
// within the bounds the gate checks, so the program never writes a file that its
// own gate would refuse to take back (a backup it could not restore).
namespace DataFileRoom {

// Throws the refusal (an AppError that `isRefusal` knows) when `table` has no room
// for `rows` more rows: it holds its bound of rows, or their IDs would pass the
// highest the gate takes. Asked inside the writer's transaction, it holds against
// the other copy of the program too.
void makeRoomSure(const Database& db, const QString& table, qint64 rows = 1);
// Throws the refusal when `table` already holds more than the gate takes: the check
// after a writer that adds rows it cannot count beforehand (an import), before it
// commits.
void checkWithinBounds(const Database& db, const QString& table);
// Throws the refusal when `text` is longer than `table`.`column` may hold: a text whose
// writer has no limit of its own (a draw's conditions grow with what was typed).
void makeTextRoomSure(const QString& table, const QString& column, const QString& text);
// Throws the refusal when the remembered list `key` holds its most values already.
void makeRememberedRoomSure(const Database& db, const QString& key);

// Throws `message` as one of these refusals: a change that would pass a bound.
[[noreturn]] void refuseSaving(const QString& message);
// Throws the refusal for the group `group` of `table` (a lot, a remembered list) past
// DataFileBounds::mostRowsPerGroup.
[[noreturn]] void refuseGroupRows(const QString& table, const QString& group);

// Whether `error` is one of these refusals: a message for the user, not a fault.
bool isRefusal(const AppError& error);

} // namespace DataFileRoom
