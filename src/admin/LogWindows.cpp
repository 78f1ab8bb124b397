#include "LogWindows.h"

#include "frmLog.h"
#include "frmMain.h"

void registerLogWindows() {
    frmMain::registerWindow(frmMain::Window::Log, [](frmMain* main) {
        frmLog::openOver(main, main->session(), {main->listStyleSheet(), main->softCaption});
    });
}
