#include "HistoryWindows.h"

#include "frmHistory.h"
#include "frmMain.h"

void registerHistoryWindows() {
    frmMain::registerWindow(QStringLiteral("frmHistory"), [](frmMain* main) { frmHistory::openOver(main); });
}
