#include "SettingsWindows.h"

#include "SettingsPages.h"
#include "frmMain.h"
#include "frmSet.h"

void registerSettingsWindows() {
    frmMain::registerWindow(QStringLiteral("frmSet"),
                            [](frmMain* main) { frmSet::openOn(main, SettingsPages::PublicSettings); });
    SettingsPages::registerOpener([](QWidget* owner, int tab) { frmSet::openOn(owner, tab); });
}
