/*
 * Checks that writeLog reports a failed log write with a single warning box instead of dropping it
 * silently. One case covers the Log table's id counter sitting at DataFileBounds::kHighestId, and
 * the other covers the file being held exclusively by another connection. initTestCase installs a
 * fixed clock and calls warnOfUnwrittenLog; cleanupTestCase clears the report with
 * setUnwrittenLogReport({}) and removes the clock. Each case calls reportNextUnwrittenLog and then
 * counts the boxes with a MessageBoxRecorder.
 */
#include "ApplicationSetup.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileKey.h"
#include "MessageBoxRecorder.h"
#include "OperationLog.h"
#include "TestDataFile.h"

#include <QtTest>

// A log entry that cannot be written is told to the office once, as a warning, never
// dropped without a word.
class tst_UnwrittenLog : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0))};

    // Reads count(*) from row 0 through the alias n.
    static qint64 entries(const TestDataFile& data) {
        return data.db()
            .query(QStringLiteral("SELECT count(*) AS n FROM Log"))
            .integer(0, QStringLiteral("n"));
    }

private slots:
    void initTestCase() {
        Clock::setInstance(&m_clock);
        warnOfUnwrittenLog();
    }
    void cleanupTestCase() {
        setUnwrittenLogReport({});
        Clock::setInstance(nullptr);
    }

    void aLogAtItsBoundIsToldOnce() {
        TestDataFile data;
        reportNextUnwrittenLog();
        MessageBoxRecorder boxes;
        const qint64 before = entries(data);
        writeLog(data.db(), QStringLiteral("admin"), QStringLiteral("登录系统"), LogMessage);
        QCOMPARE(entries(data), before + 1);
        // Runs any queued events, so a report that would arrive late is caught by the empty check.
        QCoreApplication::processEvents();
        QVERIFY(boxes.shown().isEmpty());

        // The log's counter at its bound, as a file the gate takes may hold it.
        data.db().executeScript(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'Log';")
                                    .arg(DataFileBounds::kHighestId));
        // Two writes past the bound, to show that repeated failures still produce only one box.
        writeLog(data.db(), QStringLiteral("admin"), QStringLiteral("备份数据"), LogMessage);
        writeLog(data.db(), QStringLiteral("admin"), QStringLiteral("恢复数据"), LogMessage);
        // QTRY waits for the first box; the processEvents and compare after it confirm that the
        // second failure added nothing.
        QTRY_COMPARE(boxes.shown().size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Warning);
        QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("操作日志已达上限，无法再记录。")),
                 qPrintable(boxes.texts().first()));
        // Neither write at the bound added a row, so the count stays at before + 1.
        QCOMPARE(entries(data), before + 1);
    }

    // Any other failure (here, the file held by another connection) is told the same way.
    void aLogThatCannotBeWrittenIsTold() {
        TestDataFile data;
        reportNextUnwrittenLog();
        MessageBoxRecorder boxes;
        // A zero busy timeout makes the write fail at once against the hold instead of waiting for
        // it.
        data.db().setBusyTimeout(0);
        const qint64 before = entries(data);
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        {
            // The exclusive hold covers only the one write and is released at the end of the
            // block, before the boxes and rows are checked.
            FileHold hold(other, FileHold::Kind::Exclusive);
            writeLog(data.db(), QStringLiteral("admin"), QStringLiteral("备份数据"), LogMessage);
        }
        QTRY_COMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("操作日志无法记录。")),
                 qPrintable(boxes.texts().first()));
        // before was taken ahead of the hold, so an unchanged count shows the blocked write left
        // no row.
        QCOMPARE(entries(data), before);
    }
};

QTEST_MAIN(tst_UnwrittenLog)
#include "tst_unwrittenlog.moc"
