#include "AdminWindows.h"
#include "AppState.h"
#include "ApplicationSetup.h"
#include "BackupEngine.h"
#include "CatalogueWindows.h"
#include "DataFile.h"
#include "DataRestore.h"
#include "DrawWindows.h"
#include "ExportWindows.h"
#include "FeedbackPage.h"
#include "Help.h"
#include "HistoryWindows.h"
#include "LotToolWindows.h"
#include "RecordsWindows.h"
#include "SettingsWindows.h"
#include "frmHelp.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);

    Help::setViewer(&frmHelp::open);
    Help::installF1Handler();
    frmLogin::setMainWindowOpener([](frmLogin* login) {
        auto* window = new frmMain;
        if (!window->loadWindow(login)) {
            delete window;
            return false;
        }
        window->showMaximized();
        return true;
    });

    registerCatalogueWindows();
    registerRecordsWindows();
    registerDrawWindows();
    registerHistoryWindows();
    registerSettingsWindows();
    registerAdminWindows();
    registerExportWindows();
    registerLotToolWindows();
    frmMain::registerWindow(QStringLiteral("autoBackup"), [](frmMain*) { BackupEngine::autoBackup(); });
    frmMain::registerWindow(QStringLiteral("restore"), [](frmMain* window) {
        if (restoreDataFile(window, readNewMarker()))
            window->startOver();
    });
    frmMain::registerWindow(QStringLiteral("frmFeedBack"),
                            [](frmMain*) { FeedbackPage::open(FeedbackPage::address(QString(), sysInfo)); });

    auto* splash = new frmSplash;
    QTimer::singleShot(0, splash, &frmSplash::start);
    return app.exec();
}
