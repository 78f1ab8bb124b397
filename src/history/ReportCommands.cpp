#include "ReportCommands.h"

#include "ListView.h"
#include "frmHistory.h"
#include "frmHistoryReport.h"

void registerReportCommands() {
    frmHistory::registerCommand(frmHistory::ProjectCommand::Report, [](frmHistory* window) {
        if (!window->hasCurrentRow())
            return;
        const QString prjNo = window->currentProjectNumber();
        if (!prjNo.isEmpty())
            frmHistoryReport::openFor(window->session(), prjNo, window);
    });
}
