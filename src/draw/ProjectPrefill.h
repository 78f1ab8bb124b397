#pragma once

#include "RecordSet.h"

#include <QString>

class frmResult;

// Puts a stored project's own data into the result window, for an edit of the
// project and for a further draw into it. Reads the Project row, never the
// history list's cells, which the column chooser may hide or move.
namespace ProjectPrefill {

// The Project row of that number; empty when it is gone. Throws AppError.
RecordSet readProject(const QString& prjNo);
bool isArchived(const RecordSet& project);

// Number (and `prjNO`, the number as stored), title, place, evaluation time
// and the twelve custom fields from row 0 of `project`.
void showProject(frmResult& result, const RecordSet& project);

} // namespace ProjectPrefill
