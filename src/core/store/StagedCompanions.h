#pragma once

#include <QString>

// The files SQLite keeps beside a data file from outside (a backup chosen for a restore, a
// replacement dropped in) belong to that file: they go with its copy, and one that does not
// belong to it is named.
namespace StagedCompanions {

// Copies the journal beside `source`, when it has one, beside its copy `staged`: the first
// connection on the copy that may write (the gate's) rolls a change cut off in `source`
// back into the copy, never into another file. False with the reason when the copy fails.
bool stageJournal(const QString& source, const QString& staged, QString* reason);

// After the copy `staged` with the WAL of `source` beside it failed to open: whether the
// copy opens without that WAL, which then belongs to another file. The WAL's copy is gone
// afterwards.
bool walIsForeign(const QString& source, const QString& staged, const QString& supportFolder);

// What the user is told about the WAL beside `source` that belongs to another file.
QString foreignWalText(const QString& source);

} // namespace StagedCompanions
