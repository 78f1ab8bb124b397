#include "ApplicationSetup.h"

#include "AppState.h"
#include "FileTypeTexts.h"
#include "ProgramIcon.h"
#include "ScreenFit.h"
#include "SelectionColours.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#ifdef __GLIBC__
#include <malloc.h>
#endif

void setUpApplication(QApplication& app) {
#ifdef __GLIBC__
    // The memory copies of the register are read by up to eight threads at once.
    // glibc would give each thread a heap of its own and keep what those heaps
    // freed: well over 100 MB at a million suppliers. Two heaps serve them as quickly.
    mallopt(M_ARENA_MAX, 2);
#endif
    QApplication::setApplicationName(QStringLiteral("Tenvora"));
    QApplication::setApplicationVersion(softVersion);
    // Every window without an icon of its own, the main window among them, shows the program's.
    QApplication::setWindowIcon(programIcon());
    // Windows close and open all through start-up and log-off; the program ends
    // only where it says so.
    app.setQuitOnLastWindowClosed(false);

    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::installTranslator(new FileTypeTexts(&app));

    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Tango"));
    // One strong highlight on screen: the list or tree that holds the keys.
    SelectionColours::followKeyboard();
    // A laptop's small or scaled screen shows every window whole.
    keepWindowsOnScreen();
}
