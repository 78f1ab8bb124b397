#include "HelpWindows.h"

#include "frmAbout.h"
#include "frmCalendar.h"
#include "frmDaily.h"
#include "frmMain.h"
#include "frmStat.h"

void registerHelpWindows() {
    frmMain::registerWindow(QStringLiteral("frmDaily"), [](frmMain* main) { frmDaily::showOwned(main); });
    frmMain::registerWindow(QStringLiteral("frmAbout"), [](frmMain* main) { frmAbout::showAbout(main); });
    frmMain::registerWindow(QStringLiteral("frmCalendar"),
                            [](frmMain* main) { frmCalendar::showCalendar(main); });
    // A double-click on the statistics window's logo shows the about box.
    frmStat::setAboutBox([](QWidget* owner) { frmAbout::showAbout(owner); });
    // The about box's terms button runs the main window's command for the terms document.
    frmAbout::setTermsCommand([] {
        if (frmMain* main = frmMain::instance())
            main->m_Word_Click(2);
    });
}
