#pragma once

// Registers the operation log viewer with the main window.
void registerLogWindows();
