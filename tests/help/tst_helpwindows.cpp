// The help windows as the main window opens them.
#include "HelpWindows.h"
#include "MainWindowFixture.h"
#include "RecordingDesktop.h"
#include "TestDataFile.h"
#include "frmAbout.h"
#include "frmDaily.h"
#include "frmHelp.h"

#include "Help.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

frmDaily* openTipWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<frmDaily*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

class TestHelpWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerHelpWindows(); }
    void mainWindowHasTheHelpWindows();
    void tipWindowOpensAtLoginWhenTheUserAskedForIt_data();
    void tipWindowOpensAtLoginWhenTheUserAskedForIt();
    void aboutBoxOpensTheTermsThroughTheMainWindow();
    void helpPageStandsInFrontOfTheWindowThatAsks();
};

void TestHelpWindows::mainWindowHasTheHelpWindows() {
    for (const frmMain::Window window :
         {frmMain::Window::Daily, frmMain::Window::About, frmMain::Window::Calendar})
        QVERIFY(frmMain::hasWindow(window));
}

void TestHelpWindows::tipWindowOpensAtLoginWhenTheUserAskedForIt_data() {
    QTest::addColumn<bool>("showDaily");
    QTest::newRow("asked for") << true;
    QTest::newRow("turned off") << false;
}

void TestHelpWindows::tipWindowOpensAtLoginWhenTheUserAskedForIt() {
    QFETCH(bool, showDaily);
    MainWindowFixture fixture(SuperAdministrator, false);
    QFile ini(fixture.data.supportFolder() + QStringLiteral("Daily.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Main]\nTotal=3\n[Content]\n1=一\n2=二\n3=三\n").toUtf8());
    ini.close();
    fixture.data.db().execute(
        QStringLiteral("UPDATE Users SET lastDaily = 1, showDaily = ? WHERE Name = 'admin'"),
        {showDaily ? 1 : 0});
    fixture.window = new frmMain(fixture.data.session());
    fixture.window->loadWindow(nullptr);
    // The tip waits for the main window, which shows after its load, and then stands above it.
    QVERIFY(!openTipWindow());
    fixture.window->showMaximized();
    QCoreApplication::processEvents();
    frmDaily* tips = openTipWindow();
    QCOMPARE(tips != nullptr, showDaily);
    if (!tips)
        return;
    QCOMPARE(tips->parentWidget(), fixture.window);
    QVERIFY(!tips->isModal());
    QCOMPARE(QApplication::activeWindow(), tips);
    // Centred on the screen the maximized main window covers (give or take the frame).
    const QPoint centre = fixture.window->screen()->availableGeometry().center();
    QVERIFY(qAbs(tips->frameGeometry().center().x() - centre.x()) <= 3);
    QVERIFY(qAbs(tips->frameGeometry().center().y() - centre.y()) <= 3);
    QCOMPARE(tips->currentTip(), 2);
    // Asking again from the menu brings the same window forward.
    QAction* menuItem = fixture.window->command(frmMain::Command::Daily);
    QVERIFY(menuItem && menuItem->isEnabled());
    menuItem->trigger();
    QCOMPARE(openTipWindow(), tips);
    tips->close();
    // Closing it gives the keys back to the main window.
    QTRY_COMPARE(QApplication::activeWindow(), fixture.window);
}

void TestHelpWindows::helpPageStandsInFrontOfTheWindowThatAsks() {
    MainWindowFixture fixture(SuperAdministrator, false);
    fixture.data.db().execute(QStringLiteral("UPDATE Users SET showDaily = 0"));
    fixture.window = new frmMain(fixture.data.session());
    fixture.window->loadWindow(nullptr);
    fixture.window->show();
    Help::setViewer(&frmHelp::open);
    Help::installF1Handler();

    // F1 in a modal window: the page belongs to it, so the modal window does not shut it out.
    QDialog modal(fixture.window);
    Help::setTopic(&modal, 9);
    modal.setModal(true);
    modal.show();
    modal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&modal));
    QTest::keyClick(&modal, Qt::Key_F1);
    QPointer<frmHelp> help = frmHelp::instance();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentTopic(), 9);
    QCOMPARE(help->parentWidget(), &modal);
    QVERIFY(help->isWindow());
    QCOMPARE(help->windowHandle()->transientParent(), modal.windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), help.data());

    // F1 in the help window keeps it where it is.
    QTest::keyClick(help, Qt::Key_F1);
    QCOMPARE(frmHelp::instance(), help.data());
    QCOMPARE(help->parentWidget(), &modal);

    // Asked again from the main window, the same page window moves over to it.
    modal.close();
    fixture.window->command(frmMain::Command::Help)->trigger();
    QCOMPARE(frmHelp::instance(), help.data());
    QCOMPARE(help->parentWidget(), fixture.window);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentTopic(), Help::topicOf(fixture.window));
    help->close();
    Help::setViewer({});
}

void TestHelpWindows::aboutBoxOpensTheTermsThroughTheMainWindow() {
    MainWindowFixture fixture;
    RecordingDesktop desktop;
    QDir().mkpath(fixture.data.supportFolder() + QStringLiteral("Doc"));
    const QString terms = fixture.data.supportFolder() + QStringLiteral("Doc/License.html");
    QFile file(terms);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    {
        frmAbout box(aboutFace(fixture.window), fixture.window);
        box.findChild<QPushButton*>(QStringLiteral("cmdLis"))->click();
        QCOMPARE(desktop.openedPaths(), QStringList{terms});
    }

    // A window that is not handed the main window shows the face the program gave the about box;
    // once that main window is gone, a face of none.
    const auto clickTermsAndClose = [] {
        QTimer::singleShot(0, [] {
            auto* shown = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            shown->findChild<QPushButton*>(QStringLiteral("cmdLis"))->click();
            shown->close();
        });
    };
    showMainWindowInAbout(fixture.window);
    clickTermsAndClose();
    frmAbout::showAbout(nullptr);
    QCOMPARE(desktop.openedPaths(), (QStringList{terms, terms}));
    delete fixture.window;
    fixture.window = nullptr;
    clickTermsAndClose();
    frmAbout::showAbout(nullptr);
    QCOMPARE(desktop.openedPaths(), (QStringList{terms, terms}));
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
