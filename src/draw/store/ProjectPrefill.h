#pragma once

#include "RecordSet.h"

#include <QString>

class Database;

// A stored project's own data for the result window, for an edit of the
// project and for a further draw into it. Reads the Project row, never the
// history list's cells, which the column chooser may hide or move.
namespace ProjectPrefill {

// The Project row of that number; empty when it is gone. Throws AppError.
RecordSet readProject(Database& db, const QString& prjNo);
bool isArchived(const RecordSet& project);

} // namespace ProjectPrefill
