#pragma once

// Registers the supplier import wizard with the main window.
void registerImportWindows();
