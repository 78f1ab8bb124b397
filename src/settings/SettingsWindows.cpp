#include "SettingsWindows.h"

#include "SettingsPages.h"
#include "frmMain.h"
#include "frmSet.h"

namespace {

// The program title shows in the main window's caption, whichever window opened the settings.
void showCaption(const QString& caption) {
    if (frmMain* main = frmMain::instance())
        main->changeCaption(caption);
}

} // namespace

void registerSettingsWindows() {
    frmMain::registerWindow(QStringLiteral("frmSet"), [](frmMain* main) {
        frmSet::openOn(main, SettingsPages::PublicSettings, &showCaption);
    });
    SettingsPages::registerOpener([](QWidget* owner, int tab) { frmSet::openOn(owner, tab, &showCaption); });
}
