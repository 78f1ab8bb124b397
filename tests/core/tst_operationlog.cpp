/*
 * Calls writeLog directly under a fixed clock and reads back the Log table. It checks that blank
 * events are skipped, that events are trimmed and stamped with the clock, and that entries carry
 * the user passed in. It then checks that both writeLog overloads return quietly on a closed
 * connection.
 */
#include "AppState.h"
#include "Clock.h"
#include "OperationLog.h"
#include "Session.h"
#include "TestDataFile.h"

#include <QtTest>

// The operation log's entries, written without a window.
class tst_OperationLog : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(8, 7, 6))};

    static RecordSet logRows() {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Log ORDER BY ID"));
    }

private slots:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void writeLogTrimsAndStamps() {
        TestDataFile data;
        // The session's user differs from the one passed, so the row's userName shows which one
        // writeLog stores.
        data.userName = QStringLiteral("admin"); // not the user it is handed
        const QString user = QStringLiteral("张三");
        // A text of blanks only writes no row, which is why only two rows follow.
        writeLog(data.db(), user, QStringLiteral("   "), LogMessage);
        writeLog(data.db(), user, QStringLiteral(" 登录系统 "), LogMessage);
        // The apostrophe is stored as typed.
        writeLog(data.db(), user, QStringLiteral("用户 O'Neil 输入密码错误"), LogWarning);
        const RecordSet rows = logRows();
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.text(0, QStringLiteral("Event")), QStringLiteral("登录系统"));
        // The stamp is the fixed clock's time in yyyy-MM-dd HH:mm:ss form.
        QCOMPARE(rows.text(0, QStringLiteral("theTime")), QStringLiteral("2026-03-09 08:07:06"));
        QCOMPARE(rows.text(0, QStringLiteral("userName")), QStringLiteral("张三"));
        // LogMessage is stored as 1 and LogWarning as 2.
        QCOMPARE(rows.integer(0, QStringLiteral("theType")), 1);
        QCOMPARE(rows.text(1, QStringLiteral("Event")), QStringLiteral("用户 O'Neil 输入密码错误"));
        QCOMPARE(rows.integer(1, QStringLiteral("theType")), 2);
        QVERIFY(rows.integer(1, QStringLiteral("ID")) > rows.integer(0, QStringLiteral("ID")));
    }

    // Silent: it throws nothing, and it can show no box, as this test links no widgets.
    void writeLogWithoutConnectionIsSilent() {
        TestDataFile data;
        // Both the connection overload and the session overload are called on the closed file; the
        // test passes only if neither throws.
        data.db().close();
        writeLog(data.db(), QStringLiteral("张三"), QStringLiteral("退出系统"), LogMessage);
        writeLog(data.session(), QStringLiteral("退出系统"), LogMessage);
    }
};

QTEST_MAIN(tst_OperationLog)
#include "tst_operationlog.moc"
