#include "ImportWindows.h"

#include "frmInData.h"
#include "frmMain.h"

void registerImportWindows() {
    frmMain::registerWindow(QStringLiteral("frmInData"), [](frmMain* main) {
        frmInData::openOver(main, [main] { main->showAddedSuppliers(); });
    });
}
