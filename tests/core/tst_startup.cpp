#include "AppState.h"
#include "Controls.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

class tst_StartUp : public QObject {
    Q_OBJECT

private slots:
    void splashOpensTheDataFileAndEnablesTheLogin() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QPointer<frmSplash> splash = new frmSplash;
        splash->start();
        QVERIFY(dbConn->isOpen());
        QCOMPARE(appPath, data.programFolder());
        frmLogin* login = splash->loginWindow();
        QVERIFY(login);
        QVERIFY(login->isVisible());
        QVERIFY(!login->isEnabled());
        QVERIFY(login->frmLoginEnd);
        QCOMPARE(control<QComboBox>(login, QStringLiteral("comUsers"))->currentText(),
                 QStringLiteral("admin"));

        QTRY_VERIFY(splash.isNull()); // closed at the fourth tick
        QVERIFY(login->isEnabled());
        QVERIFY(control<QPushButton>(login, QStringLiteral("cmd_OK"))->isEnabled());
        QVERIFY(!end.requested());
        QVERIFY(boxes.shown().isEmpty());
        login->frmLoginEnd = false;
        delete login;
    }

    void versionMismatchWarnsAndGoesOn() {
        TestDataFile data;
        dbConn->execute(QStringLiteral("UPDATE publicSet SET Version = '1.50'"));
        MessageBoxRecorder boxes;
        frmLogin login;
        QVERIFY(login.loadWindow());
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("数据库的版本低于软件版本")));
        QCOMPARE(control<QComboBox>(&login, QStringLiteral("comUsers"))->count(), 1);
        login.frmLoginEnd = false;
    }

    void noAccountEndsTheProgram() {
        TestDataFile data;
        dbConn->execute(QStringLiteral("DELETE FROM Users"));
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        frmLogin login;
        QVERIFY(!login.loadWindow());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("无法读取用户信息！")});
        QVERIFY(end.requested());
        login.frmLoginEnd = false;
    }

    void damagedDataFileEndsStartUpCleanly() {
        TestDataFile data(false);
        QFile file(data.dataFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all");
        file.close();
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QPointer<frmSplash> splash = new frmSplash;
        splash->start();
        QVERIFY(end.requested());
        QVERIFY(!splash->loginWindow());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(tst_StartUp)
#include "tst_startup.moc"
