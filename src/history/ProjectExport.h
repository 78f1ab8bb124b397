#pragma once

#include "ExportSource.h"
#include "ProjectQuery.h"

// The project list's rows for its workbook: the history window's query, every
// row of it (the junior operator's own projects only), oldest draw first.
ExportSource projectExportSource(const ProjectQuery& query);

// Lets the export window write the history window's current list.
void registerProjectExport();
