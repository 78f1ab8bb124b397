/*
 * Runs start-up end to end. The splash opens the login window, the test types the password and
 * clicks OK, and a main-window opener installed on frmLogin builds and shows frmMain. The test
 * then checks the window title and that no box was shown. It also checks that closing the main
 * window requests the program's end, and that Log holds exactly a log-in event followed by an exit
 * event.
 */
#include "AppState.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "MessageBoxRecorder.h"
#include "ProgramState.h"
#include "TestDataFile.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The whole road from start-up to the main window, as the program runs it.
class tst_Smoke : public QObject {
    Q_OBJECT

private slots:
    void startLogInAndExit() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        // If loadWindow fails, the opener deletes the window and returns false, so no half-loaded
        // main window stays behind.
        frmLogin::setMainWindowOpener([](frmLogin* login) {
            auto* window = new frmMain(programSession());
            if (!window->loadWindow(login)) {
                delete window;
                return false;
            }
            window->show();
            return true;
        });

        auto* splash = new frmSplash(programSession());
        splash->start();
        frmLogin* login = splash->loginWindow();
        QVERIFY(login);
        // Waits until the login window becomes enabled before typing into it.
        QTRY_VERIFY(login->isEnabled());
        control<QLineEdit>(login, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        login->cmd_OK_Click();

        QTRY_VERIFY(frmMain::instance() && frmMain::instance()->isVisible());
        QCOMPARE(frmMain::instance()->windowTitle(), QStringLiteral("Tenvora - [admin] - [超级管理员]"));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(u'|')));

        frmMain::instance()->close();
        QVERIFY(end.requested());
        const QStringList events = [&] {
            DataFileKey::open(*dbConn, data.dataFile(), data.supportFolder());
            // Read in ID order, so the events compare in the order they were written.
            const RecordSet log = dbConn->query(QStringLiteral("SELECT Event FROM Log ORDER BY ID"));
            QStringList texts;
            for (qint64 i = 0; i < log.rowCount(); ++i)
                texts << log.text(i, "Event");
            return texts;
        }();
        QCOMPARE(events, (QStringList{"登录系统", "退出系统"}));
    }
};

QTEST_MAIN(tst_Smoke)
#include "tst_smoke.moc"
