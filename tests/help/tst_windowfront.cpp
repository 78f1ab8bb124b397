// Under a real window manager (tools/windowcheck.sh starts Xvfb and openbox):
// every window that opens comes to the front and takes the keyboard, as the
// window manager itself reports it (xdotool getactivewindow getwindowname).
// Keys are typed through the X server, so they reach the window that holds the
// focus, as a user's keys do.
#include "Controls.h"
#include "DrawWindows.h"
#include "Help.h"
#include "HelpWindows.h"
#include "HistoryWindows.h"
#include "ImportWindows.h"
#include "LotToolWindows.h"
#include "MainWindowFixture.h"
#include "RecordsWindows.h"
#include "SettingsWindows.h"
#include "frmConfirmSupplier.h"
#include "frmDaily.h"
#include "frmHelp.h"
#include "frmHistory.h"
#include "frmInData.h"
#include "frmInfo.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// What the window manager does is seen through xdotool, one process a look: on a
// busy machine that takes several times its usual few hundred milliseconds.
constexpr int kWindowManagerWait = 20000;

QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The title of the window the window manager holds active.
QString activeWindowName() {
    return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

void typeKey(const QString& key) {
    xdotool({QStringLiteral("key"), key});
}

// A click through the X server, with the time stamp of a user's click that the
// window manager weighs when the window it opens asks for the keyboard.
void clickWithMouse(const QWidget* widget) {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// Whether the window manager stacks `upper` above `lower`.
bool standsAbove(const QWidget* upper, const QWidget* lower) {
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    process.waitForFinished(5000);
    const QString listed = QString::fromLatin1(process.readAllStandardOutput());
    QList<quint64> order; // bottom first
    for (const QString& part : listed.mid(listed.indexOf(u'#') + 1).split(u',')) {
        bool ok = false;
        const quint64 id = part.trimmed().toULongLong(&ok, 16);
        if (ok)
            order << id;
    }
    const qsizetype up = order.indexOf(quint64(upper->winId()));
    const qsizetype low = order.indexOf(quint64(lower->winId()));
    return up >= 0 && low >= 0 && up > low;
}

// With WINDOWCHECK_SHOTS set to a folder, the whole screen as the window manager
// shows it is kept there for a person to look at.
void keepScreenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("WINDOWCHECK_SHOTS");
    if (folder.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' +
                                                         QString::fromLatin1(QTest::currentTestFunction()) +
                                                         u'_' + name + QStringLiteral(".png"));
}

} // namespace

class tst_WindowFront : public QObject {
    Q_OBJECT

    MainWindowFixture* m_fixture = nullptr;

    frmMain* main() const { return m_fixture->window; }

    // F1 typed into the active window `over` opens the help page in front of it,
    // with the keyboard: Esc typed next closes the page.
    static void helpComesToTheFront(const QWidget* over) {
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), over->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("F1"));
        QTRY_VERIFY_WITH_TIMEOUT(frmHelp::instance() && frmHelp::instance()->isVisible(), kWindowManagerWait);
        QPointer<frmHelp> help = frmHelp::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), help->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(help, over), kWindowManagerWait);
        keepScreenShot(over->objectName() + QStringLiteral("_help"));
        QCOMPARE(help->parentWidget(), over);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!help || !help->isVisible(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), over->windowTitle(), kWindowManagerWait);
    }

    // Opens a modal window with `command` and runs `check` on it while it is open.
    void whileModal(const QString& command, const std::function<void(QWidget*)>& check) {
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
                check(QApplication::activeModalWidget());
                checked = !QTest::currentTestFailed();
            }();
            // Closed whatever the check found, so the test goes on.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        main()->command(command)->trigger();
        QVERIFY2(checked, qPrintable(command));
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb" ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs an X server with a window manager and xdotool (tools/windowcheck.sh)");
        registerRecordsWindows();
        registerDrawWindows();
        registerHistoryWindows();
        registerSettingsWindows();
        registerImportWindows();
        registerLotToolWindows();
        registerHelpWindows();
        Help::setViewer(&frmHelp::open);
        Help::installF1Handler();
    }

    void init() {
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        dbConn->execute(QStringLiteral("UPDATE Users SET showDaily = 0"));
        m_fixture->window = new frmMain;
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main()));
    }
    void cleanup() {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void tipOfTheDayAtLogin() {
        // A login with the tip asked for: the tip stands above the maximized main window.
        delete m_fixture;
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        dbConn->execute(QStringLiteral("UPDATE Users SET showDaily = 1"));
        m_fixture->window = new frmMain;
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->showMaximized();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("日有所进"), kWindowManagerWait);
        keepScreenShot(QStringLiteral("tip"));
        // Its keys work at once, and closing it gives the keys back to the main window.
        typeKey(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main(), kWindowManagerWait);
    }

    void helpFromTheMainWindow() { helpComesToTheFront(main()); }

    void helpFromTheDrawWindow() { whileModal(QStringLiteral("m_Rnd1"), &helpComesToTheFront); }

    void helpFromTheSettingsWindow() { whileModal(QStringLiteral("m_Set"), &helpComesToTheFront); }

    void helpFromTheLotTool() { whileModal(QStringLiteral("m_CQ"), &helpComesToTheFront); }

    void helpFromTheImportWizard() {
        whileModal(QStringLiteral("m_InData"), [](QWidget* wizard) {
            helpComesToTheFront(wizard);
            // Its own help button does the same.
            clickWithMouse(control<QPushButton>(wizard, QStringLiteral("cmdHelp")));
            QTRY_VERIFY_WITH_TIMEOUT(frmHelp::instance() && frmHelp::instance()->isVisible(), kWindowManagerWait);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), frmHelp::instance()->windowTitle(), kWindowManagerWait);
            frmHelp::instance()->close();
        });
    }

    void historyConfirmationAndEditor() {
        // The history window over the disabled main window, the confirmation over the
        // history window, the supplier shown from it: each in front, each with its help.
        dbConn->execute(
            QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, "
                           "rndTime) VALUES ('A1', '办公楼维修', 0, '会议室', '', 'admin', "
                           "'2024-01-01 08:00:00')"));
        dbConn->execute(QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES "
                                       "('A1', 1, 0, 0), ('A1', 2, 0, 0)"));
        main()->command(QStringLiteral("m_History"))->trigger();
        QPointer<frmHistory> history = frmHistory::instance();
        QVERIFY(history);
        helpComesToTheFront(history);
        // The main window waiting behind it, given the keys by the window manager
        // (as a click on it does), passes them on to the history window.
        xdotool({QStringLiteral("windowactivate"), QString::number(main()->winId())});
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);

        history->m_Confirm_Supplier_Click();
        QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QVERIFY(confirmation);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(confirmation, history), kWindowManagerWait);
        helpComesToTheFront(confirmation);

        confirmation->Toolbar1_ButtonClick(QStringLiteral("View"));
        QPointer<frmInfo> editor = frmInfo::instance();
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(editor, confirmation), kWindowManagerWait);
        keepScreenShot(QStringLiteral("editor"));
        // Esc typed into it closes it and the keys go back to the confirmation.
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        confirmation->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
    }
};

QTEST_MAIN(tst_WindowFront)
#include "tst_windowfront.moc"
