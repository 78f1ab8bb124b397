#pragma once

#include <QString>

class Database;

// A journal belongs to the file it stands beside: a change cut off there is rolled back
// into that file before the file moves, is renamed or is replaced, and never meets another
// file under the same name.
namespace JournalRollback {

// The journal SQLite keeps beside `path`.
QString journalOf(const QString& path);

// Opens `hold` on the data file at `path` with the install's keys (which rolls back a change
// cut off beside it) and keeps every other connection off the file until `hold` closes.
// Throws AppError, the file untouched, when the file is in use or a journal beside it is
// still there afterwards. A file that no key opens and that has no journal is not held:
// there is nothing to roll back, and it may still be moved aside as it is.
void holdRolledBack(Database& hold, const QString& path, const QString& supportFolder);

} // namespace JournalRollback
