#pragma once

// Registers the export window with the main window and the supplier list's exporter.
void registerExportWindows();
