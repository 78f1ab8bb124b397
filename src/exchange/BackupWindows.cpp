#include "BackupWindows.h"

#include "BackupEngine.h"
#include "DataFile.h"
#include "DataRestore.h"
#include "frmMain.h"

void registerBackupWindows() {
    frmMain::registerWindow(QStringLiteral("autoBackup"), [](frmMain*) { BackupEngine::autoBackup(); });
    frmMain::registerWindow(QStringLiteral("restore"), [](frmMain* window) {
        if (restoreDataFile(window, readNewMarker()))
            window->startOver();
    });
}
