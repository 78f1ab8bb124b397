#include "LogWindows.h"

#include "frmLog.h"
#include "frmMain.h"

void registerLogWindows() {
    frmMain::registerWindow(QStringLiteral("frmLog"), [](frmMain* main) { frmLog::openOver(main); });
}
