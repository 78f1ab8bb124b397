#pragma once

// Registers the backup window, the automatic backup and the restore with the main window.
void registerBackupWindows();
