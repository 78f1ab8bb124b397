#include "ApplicationSetup.h"

#include "AppState.h"
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void setUpApplication(QApplication& app) {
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

    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Tango"));
}
