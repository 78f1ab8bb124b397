#pragma once

// Lets the export window write the history window's current list.
void registerProjectExport();
