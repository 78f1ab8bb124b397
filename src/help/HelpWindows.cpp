#include "HelpWindows.h"

#include "frmAbout.h"
#include "frmCalendar.h"
#include "frmDaily.h"
#include "frmMain.h"
#include "frmStat.h"

#include <QPointer>

frmAbout::MainWindowFace aboutFace(frmMain* main) {
    if (!main)
        return {};
    // The about box's terms button runs the main window's command for the terms document.
    return {main->windowIcon(), [main = QPointer<frmMain>(main)] {
                if (main)
                    main->m_Word_Click(2);
            }};
}

void registerHelpWindows() {
    frmMain::registerWindow(frmMain::Window::Daily,
                            [](frmMain* main) { frmDaily::showOwned(main, main->session()); });
    frmMain::registerWindow(frmMain::Window::About,
                            [](frmMain* main) { frmAbout::showAbout(main, aboutFace(main)); });
    frmMain::registerWindow(frmMain::Window::Calendar,
                            [](frmMain* main) { frmCalendar::showCalendar(main); });
    // A double-click on the statistics window's logo shows the about box.
    frmStat::setAboutBox([](QWidget* owner) { frmAbout::showAbout(owner); });
}

void showMainWindowInAbout(frmMain* main) {
    frmAbout::setFaceProvider([main = QPointer<frmMain>(main)] { return aboutFace(main); });
}
