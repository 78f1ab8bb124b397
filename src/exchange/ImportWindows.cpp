#include "ImportWindows.h"

#include "WindowGeometry.h"
#include "frmInData.h"
#include "frmMain.h"

void registerImportWindows() {
    frmMain::registerWindow(QStringLiteral("frmInData"), [](frmMain* main) {
        frmInData wizard(main);
        wizard.move(onScreenOver(&wizard, main));
        wizard.exec();
    });
}
