// The help windows as the main window opens them.
#include "HelpWindows.h"
#include "MainWindowFixture.h"
#include "RecordingDesktop.h"
#include "frmAbout.h"
#include "frmDaily.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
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
};

void TestHelpWindows::mainWindowHasTheHelpWindows() {
    for (const char* name : {"frmDaily", "frmAbout", "frmCalendar"})
        QVERIFY2(frmMain::hasWindow(QString::fromLatin1(name)), name);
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
    dbConn->execute(QStringLiteral("UPDATE Users SET lastDaily = 1, showDaily = ? WHERE Name = 'admin'"),
                    {showDaily ? 1 : 0});
    fixture.window = new frmMain;
    fixture.window->loadWindow(nullptr);
    frmDaily* tips = openTipWindow();
    QCOMPARE(tips != nullptr, showDaily);
    if (!tips)
        return;
    QCOMPARE(tips->parentWidget(), fixture.window);
    QVERIFY(!tips->isModal());
    QCOMPARE(tips->currentTip(), 2);
    // Asking again from the menu brings the same window forward.
    QAction* menuItem = fixture.window->command(QStringLiteral("m_Daily"));
    QVERIFY(menuItem && menuItem->isEnabled());
    menuItem->trigger();
    QCOMPARE(openTipWindow(), tips);
    tips->close();
}

void TestHelpWindows::aboutBoxOpensTheTermsThroughTheMainWindow() {
    MainWindowFixture fixture;
    RecordingDesktop desktop;
    QDir().mkpath(fixture.data.supportFolder() + QStringLiteral("Doc"));
    const QString terms = fixture.data.supportFolder() + QStringLiteral("Doc/License.html");
    QFile file(terms);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    frmAbout box(fixture.window);
    box.findChild<QPushButton*>(QStringLiteral("cmdLis"))->click();
    QCOMPARE(desktop.openedPaths(), QStringList{terms});
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
