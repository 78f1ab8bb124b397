#include "DrawWindows.h"

#include "AppState.h"
#include "Help.h"
#include "ListView.h"
#include "frmConfirmSupplier.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmResult.h"

void registerDrawWindows() {
    frmMain::registerWindow(QStringLiteral("frmRand2"), [](frmMain* main) {
        drawMode = 0;
        frmRand2 window(main);
        Help::setTopic(&window, 9);
        window.exec();
    });
    // The main window's close timer after a saved new draw; the opener above deletes the window.
    frmMain::registerWindow(QStringLiteral("closeRand"), [](frmMain*) {
        if (frmRand2* window = frmRand2::instance())
            window->done(QDialog::Rejected);
    });
    frmInfo::registerStepParent(QStringLiteral("frmResult"), [] {
        frmResult* result = frmResult::instance();
        return result ? frmInfo::StepParent{result->lstView, &result->currItem, &result->oldItem}
                      : frmInfo::StepParent{};
    });
    frmInfo::registerStepParent(QStringLiteral("frmConfirmSupplier"), [] {
        frmConfirmSupplier* confirm = frmConfirmSupplier::instance();
        return confirm ? frmInfo::StepParent{confirm->lstView, &confirm->currItem, &confirm->oldItem}
                       : frmInfo::StepParent{};
    });
}
