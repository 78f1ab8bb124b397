#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Archiving and removing a project in the data file, each in one transaction.
// The project row is read inside the transaction, so a change made meanwhile
// by another copy of the program decides the outcome. Errors are thrown after
// the rollback.
namespace ProjectArchive {

// Junior and senior operators archive only once the evaluation time has come;
// a blank evaluation time never holds anyone back. The present second passes.
bool evaluationTimeReached(const QString& pbTime, const QDateTime& now);

enum class Outcome {
    Done,
    AlreadyArchived, // archiving: nothing was changed
    TooEarly,        // archiving under the evaluation-time rule: nothing was changed
    Archived,        // removal without the right to remove an archived project: nothing was changed
    ProjectGone,     // no such project: nothing was changed
};

struct Result {
    Outcome outcome = Outcome::ProjectGone;
    QString title; // the project's title as stored, for the log
    qint64 countedSuppliers = 0;
};

// Marks the project archived and raises the counters of its drawn suppliers
// that still exist: one more draw per drawn-supplier row, and one more
// absence where that row is not confirmed. With `applyTimeRule` the stored
// evaluation time must have come by `now`. The log entry, in `userName`'s name,
// is stored with the change.
Result archive(Database& db, const QString& prjNo, bool applyTimeRule, const QString& userName,
               const QDateTime& now);

// Deletes the condition rows of the project's draws, its drawn-supplier rows
// and the project. Without `mayRemoveArchived` an archived project is kept.
// The log entry, in `userName`'s name, is stored with the change.
Result remove(Database& db, const QString& prjNo, bool mayRemoveArchived, const QString& userName);

} // namespace ProjectArchive
