#pragma once

// Lets the export window write the log viewer's current list.
void registerLogExport();
