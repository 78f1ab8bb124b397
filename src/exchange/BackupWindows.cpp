#include "BackupWindows.h"

#include "AutomaticBackup.h"
#include "BackupEngine.h"
#include "DataFile.h"
#include "DataRestore.h"
#include "frmBackupData.h"
#include "frmMain.h"

void registerBackupWindows() {
    frmMain::registerWindow(QStringLiteral("frmBackupData"),
                            [](frmMain* main) { frmBackupData::showModalOver(main); });
    frmMain::registerWindow(QStringLiteral("autoBackup"), [](frmMain*) { AutomaticBackup::run(); });
    frmMain::registerWindow(QStringLiteral("restore"), [](frmMain* window) {
        if (restoreDataFile(window, readNewMarker()))
            window->startOver();
    });
}
