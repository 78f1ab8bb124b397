#include "BackupWindows.h"

#include "AutomaticBackup.h"
#include "BackupEngine.h"
#include "DataFile.h"
#include "DataRestore.h"
#include "frmBackupData.h"
#include "frmMain.h"

void registerBackupWindows() {
    frmMain::registerWindow(frmMain::Window::BackupData,
                            [](frmMain* main) { frmBackupData::showModalOver(main, main->session()); });
    frmMain::registerWindow(frmMain::Window::AutoBackup,
                            [](frmMain* main) { AutomaticBackup::run(main->session()); });
    frmMain::registerWindow(frmMain::Window::Restore, [](frmMain* window) {
        if (restoreDataFile(window, window->session(), readNewMarker()))
            window->startOver();
    });
}
