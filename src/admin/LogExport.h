#pragma once

#include "ExportSource.h"
#include "LogQuery.h"

// The log list's rows for its workbook: the log viewer's query, every row of it
// (a user below level 3 sees only the own entries), first entry first.
ExportSource logExportSource(const LogQuery& query);

// Lets the export window write the log viewer's current list.
void registerLogExport();
