#include "ImportWindows.h"

#include "frmInData.h"
#include "frmMain.h"

void registerImportWindows() {
    frmMain::registerWindow(frmMain::Window::InData, [](frmMain* main) {
        frmInData::openOver(main, main->session(), [main] { main->showAddedSuppliers(); });
    });
}
