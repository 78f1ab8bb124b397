#include "AdminWindows.h"
#include "ApplicationSetup.h"
#include "BackupWindows.h"
#include "CatalogueWindows.h"
#include "CommitBounds.h"
#include "DataFile.h"
#include "DrawWindows.h"
#include "ExportWindows.h"
#include "Help.h"
#include "HelpWindows.h"
#include "HistoryWindows.h"
#include "ImportWindows.h"
#include "LeftThreads.h"
#include "LotToolWindows.h"
#include "OnlineWindows.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "RecordsWindows.h"
#include "SettingsWindows.h"
#include "StartUp.h"
#include "SupplierSearchIndex.h"
#include "WebPages.h"
#include "frmHelp.h"
#include "frmLogin.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before any connection: no commit may leave what the restore would refuse.
    CommitBounds::holdEveryCommit();
    WebPages::prepare();
    QApplication app(argc, argv);
    setUpApplication(app);

    Help::setViewer(&frmHelp::open);
    Help::installF1Handler();
    frmLogin::setMainWindowOpener([](frmLogin* login) {
        auto* window = new frmMain(login->session());
        showMainWindowInAbout(window);
        if (!window->loadWindow(login)) {
            delete window;
            return false;
        }
        window->showMaximized();
        return true;
    });

    // The list's copy loads, below the window's thread, while the password is typed: the
    // data file is open with the install's key from the start.
    frmLogin::setWhileWaiting([](const Session& session) { session.copy<SupplierSearchIndex>().prepare(); });

    registerCatalogueWindows();
    registerRecordsWindows();
    registerDrawWindows();
    registerHistoryWindows();
    registerSettingsWindows();
    registerAdminWindows();
    registerExportWindows();
    registerLotToolWindows();
    registerBackupWindows();
    registerImportWindows();
    registerHelpWindows();
    WebPages::install();
    registerOnlineWindows();

    ProgramEnd::closeAtEnd(dbConn);
    beginStartUp(programSession());
    const int exitCode = app.exec();
    // No reading thread outlives the program's connections and statics.
    LeftThreads::joinAll();
    return exitCode;
}
