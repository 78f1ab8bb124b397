#include "HistoryWindows.h"

#include "ConfirmationCommands.h"
#include "ProjectEditCommands.h"
#include "ProjectExport.h"
#include "ReportCommands.h"

#include "DrawWindows.h"
#include "frmHistory.h"
#include "frmMain.h"

void registerHistoryWindows() {
    frmMain::registerWindow(frmMain::Window::History, [](frmMain* main) {
        frmHistory* history = frmHistory::openOver(main, main->session(), main->listStyleSheet());
        // The main list shows the suppliers' counters and projects: it follows a change there.
        if (!history)
            return;
        QObject::connect(history, &frmHistory::projectsChanged, main, &frmMain::refreshShownRows);
        history->setDrawWindowLinks(drawWindowLinksOf(*main));
    });
    registerConfirmationCommands();
    registerProjectEditCommands();
    registerReportCommands();
    registerProjectExport();
}
