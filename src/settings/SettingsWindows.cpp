#include "SettingsWindows.h"

#include "SettingsPages.h"
#include "frmMain.h"
#include "frmSet.h"

#include <QPointer>

namespace {

// The main window a window was opened over, which shows the program title the settings store.
frmMain* mainWindowOver(QWidget* owner) {
    for (QWidget* widget = owner; widget; widget = widget->parentWidget()) {
        if (auto* main = qobject_cast<frmMain*>(widget))
            return main;
    }
    return nullptr;
}

void openOver(QWidget* owner, const Session& session, int tab) {
    const QPointer<frmMain> main = mainWindowOver(owner);
    frmSet::openOn(owner, session, tab, [main](const QString& caption) {
        if (main)
            main->changeCaption(caption);
    });
}

} // namespace

void registerSettingsWindows() {
    frmMain::registerWindow(frmMain::Window::Set, [](frmMain* main) {
        openOver(main, main->session(), SettingsPages::PublicSettings);
    });
    SettingsPages::registerOpener(&openOver);
}
