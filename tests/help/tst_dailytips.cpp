#include "AppState.h"
#include "BackgroundWrites.h"
#include "DailyTips.h"
#include "DataFileKey.h"
#include "Database.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmDaily.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A Daily.ini of `count` tips "第k条提示" in UTF-8.
void writeTips(const QString& path, int count) {
    QByteArray text = "[Main]\r\nTotal=" + QByteArray::number(count) + "\r\n[Content]\r\n";
    for (int k = 1; k <= count; ++k)
        text += QByteArray::number(k) + "=  " + QStringLiteral("第%1条提示").arg(k).toUtf8() + "  \r\n";
    writeFile(path, text);
}

// The row as stored once the tip's save, made off the window's thread, is written.
QVariant usersColumn(const QString& column, const QString& user = QStringLiteral("admin")) {
    BackgroundWrites::finishAll();
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Users WHERE Name = ?"), {user})
        .value(0, 0);
}

void setUserRow(const QVariant& lastDaily, bool showDaily, const QString& user = QStringLiteral("admin")) {
    TestDataFile::current().db().execute(
        QStringLiteral("UPDATE Users SET lastDaily = ?, showDaily = ? WHERE Name = ?"),
        {lastDaily, showDaily ? 1 : 0, user});
}

} // namespace

class TestDailyTips : public QObject {
    Q_OBJECT
private slots:
    void opensAfterTheTipShownLast_data();
    void opensAfterTheTipShownLast();
    void pagesWithButtonsAndKeysAndWraps();
    void withoutTipsShowsAnEmptyTip();
    void closingStoresPlaceAndChoicePerUser();
    void missingUserRowIsReported();
    void closingWaitsForNoLock();
};

void TestDailyTips::opensAfterTheTipShownLast_data() {
    QTest::addColumn<QVariant>("lastDaily");
    QTest::addColumn<int>("expected");
    QTest::newRow("new account") << QVariant() << 1;
    QTest::newRow("middle") << QVariant(4) << 5;
    QTest::newRow("last tip") << QVariant(10) << 1;
    QTest::newRow("beyond the tips") << QVariant(25) << 1;
}

void TestDailyTips::opensAfterTheTipShownLast() {
    QFETCH(QVariant, lastDaily);
    QFETCH(int, expected);
    TestDataFile data;
    QVERIFY(data.isValid());
    writeTips(data.supportFolder() + QStringLiteral("Daily.ini"), 10);
    setUserRow(lastDaily, true);

    frmDaily window(data.session());
    window.loadWindow();
    QCOMPARE(window.currentTip(), expected);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
             QStringLiteral("第%1条 | 共10条").arg(expected));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblContent"))->text(),
             QStringLiteral("    第%1条提示").arg(expected));
    QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("chkAuto"))->isChecked());
}

void TestDailyTips::pagesWithButtonsAndKeysAndWraps() {
    TestDataFile data;
    QVERIFY(data.isValid());
    writeTips(data.supportFolder() + QStringLiteral("Daily.ini"), 10);
    setUserRow(QVariant(), true);

    frmDaily window(data.session());
    window.loadWindow();
    window.show();
    auto* previous = window.findChild<QPushButton*>(QStringLiteral("cmdPrevious"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* info = window.findChild<QLabel*>(QStringLiteral("lblInfo"));
    QVERIFY(next->isDefault());

    previous->click(); // before tip 1 comes the last
    QCOMPARE(window.currentTip(), 10);
    QCOMPARE(info->text(), QStringLiteral("第10条 | 共10条"));
    next->click(); // after the last comes tip 1
    QCOMPARE(window.currentTip(), 1);

    // The arrow keys page whichever control holds the focus.
    QTest::keyClick(previous, Qt::Key_Down);
    QCOMPARE(window.currentTip(), 2);
    QTest::keyClick(next, Qt::Key_Right);
    QCOMPARE(window.currentTip(), 3);
    QTest::keyClick(next, Qt::Key_Up);
    QTest::keyClick(&window, Qt::Key_Left);
    QCOMPARE(window.currentTip(), 1);
}

void TestDailyTips::withoutTipsShowsAnEmptyTip() {
    TestDataFile data;
    QVERIFY(data.isValid());
    setUserRow(7, true); // no Daily.ini at all

    auto* window = new frmDaily(data.session());
    window->loadWindow();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("第1条 | 共0条"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblContent"))->text(), QStringLiteral("    "));
    window->cmdPrevious_Click();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("第0条 | 共0条"));
    window->reject();
    delete window;
    QCOMPARE(usersColumn(QStringLiteral("lastDaily")).toInt(), 0);
}

void TestDailyTips::closingStoresPlaceAndChoicePerUser() {
    TestDataFile data;
    QVERIFY(data.isValid());
    writeTips(data.supportFolder() + QStringLiteral("Daily.ini"), 10);
    data.db().execute(
        QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) VALUES (?, 1, 'x', 0)"),
        {QStringLiteral("张三")});
    setUserRow(3, true, QStringLiteral("admin"));
    setUserRow(8, true, QStringLiteral("张三"));

    {
        frmDaily window(data.session());
        window.loadWindow();
        window.show();
        QCOMPARE(window.currentTip(), 4);
        window.cmdNext_Click();
        window.findChild<QCheckBox*>(QStringLiteral("chkAuto"))->setChecked(false);
        QTest::keyClick(&window, Qt::Key_Escape); // Esc closes and stores
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(usersColumn(QStringLiteral("lastDaily")).toInt(), 5);
    QCOMPARE(usersColumn(QStringLiteral("showDaily")).toInt(), 0);
    QCOMPARE(usersColumn(QStringLiteral("lastDaily"), QStringLiteral("张三")).toInt(), 8);
    QCOMPARE(usersColumn(QStringLiteral("showDaily"), QStringLiteral("张三")).toInt(), 1);

    data.userName = QStringLiteral("张三");
    {
        frmDaily window(data.session());
        window.loadWindow();
        QCOMPARE(window.currentTip(), 9);
        window.findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    }
    QCOMPARE(usersColumn(QStringLiteral("lastDaily"), QStringLiteral("张三")).toInt(), 9);

    data.userName = QStringLiteral("admin");
    frmDaily window(data.session());
    window.loadWindow();
    QCOMPARE(window.currentTip(), 6); // continues after the last one shown
    QVERIFY(!window.findChild<QCheckBox*>(QStringLiteral("chkAuto"))->isChecked());
}

void TestDailyTips::missingUserRowIsReported() {
    TestDataFile data;
    QVERIFY(data.isValid());
    writeTips(data.supportFolder() + QStringLiteral("Daily.ini"), 3);
    MessageBoxRecorder boxes;
    data.userName = QStringLiteral("nobody");
    {
        frmDaily window(data.session());
        window.loadWindow();
        QCOMPARE(window.currentTip(), 1);
        QCOMPARE(boxes.shown().size(), 1);
        window.reject();
        BackgroundWrites::finishAll();
        QCOMPARE(boxes.shown().size(), 2);
    }
    data.userName = QStringLiteral("admin");
}

// Another writer holds the file's write lock: the window closes at once, its place is
// stored once the lock is free, and a tip opened meanwhile continues from that place.
void TestDailyTips::closingWaitsForNoLock() {
    TestDataFile data;
    QVERIFY(data.isValid());
    writeTips(data.supportFolder() + QStringLiteral("Daily.ini"), 10);
    setUserRow(2, true);
    MessageBoxRecorder boxes;

    Database otherWriter;
    otherWriter.open(data.dataFile(), DataFileKey::builtIn());
    otherWriter.beginTransaction();
    {
        frmDaily window(data.session());
        window.loadWindow();
        window.cmdNext_Click(); // tip 4
        window.findChild<QCheckBox*>(QStringLiteral("chkAuto"))->setChecked(false);
        window.reject();
        QCOMPARE(BackgroundWrites::unfinished(), 1);
    }
    {
        frmDaily again(data.session());
        again.loadWindow();
        QCOMPARE(again.currentTip(), 5);
        QVERIFY(!again.findChild<QCheckBox*>(QStringLiteral("chkAuto"))->isChecked());
        again.cmdNext_Click(); // tip 6, stored after the one before
        again.reject();
    }
    otherWriter.rollback();
    QCOMPARE(usersColumn(QStringLiteral("lastDaily")).toInt(), 6);
    QCOMPARE(usersColumn(QStringLiteral("showDaily")).toInt(), 0);
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_MAIN(TestDailyTips)
#include "tst_dailytips.moc"
