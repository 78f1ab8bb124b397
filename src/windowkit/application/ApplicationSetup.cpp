#include "ApplicationSetup.h"

#include "AppState.h"
#include "EnterPressesButton.h"
#include "FileTypeTexts.h"
#include "HeldKeys.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "ProgramIcon.h"
#include "ScreenFit.h"
#include "SelectionColours.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void setUpApplication(QApplication& app) {
    // glibc's heaps stay one a thread (no M_ARENA_MAX): the memory copies' lowered
    // loading threads, sharing the window thread's heap, would hold its lock while
    // preempted. What their heaps freed goes back after each load (HeapTrim).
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
    // Enter, like Space, presses the button that has the keys.
    pressFocusedButtonsOnEnter();
    // A key held down acts once, not once per repeat.
    actOnceForHeldKeys();
    warnOfUnwrittenLog();
}

void warnOfUnwrittenLog() {
    setUnwrittenLogReport([](const QString& message) {
        QMetaObject::invokeMethod(
            qApp, [message] { MessageBox::warning(message); }, Qt::QueuedConnection);
    });
}
