/*
 * Tests saveRecentValue, which records a value under a key in the Basic table with a lastUsed time
 * and keeps the list near a capacity. fill writes older entries stamped a minute apart in 2025.
 * The fixed clock, set for the whole run, dates a saved value later, so names(), newest first,
 * puts it in front. The cases cover trimming, capacity, a repeated value in other case, blank and
 * apostrophe values, and a closed connection.
 */
#include "AppState.h"
#include "Clock.h"
#include "RecentValues.h"
#include "TestDataFile.h"

#include <QtTest>

class tst_RecentValues : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0))};

    // Fills the list with `count` values, value 1 the oldest, one minute apart.
    static void fill(const QString& key, int count) {
        for (int i = 1; i <= count; ++i)
            TestDataFile::current().db().execute(
                QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
                {key, QStringLiteral("值%1").arg(i),
                 QDateTime(QDate(2025, 1, 1), QTime(0, 0))
                     .addSecs(60 * i)
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    static QStringList names(const QString& key) {
        const RecordSet rows = TestDataFile::current().db().query(
            QStringLiteral("SELECT Name FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
        QStringList result;
        for (qint64 i = 0; i < rows.rowCount(); ++i)
            result << rows.text(i, QStringLiteral("Name"));
        return result;
    }

private slots:
    // The fixed clock is installed for every test and removed at the end, so saved times do not
    // depend on the real date.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void capacity_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("full list loses its oldest") << 20 << 20 << 20 << "值1";
        // Newest first, 25 entries run from 值25 down to 值1, and the 20th is 值6. That one goes, the
        // new value comes in, the count stays 25, and 值1 to 值5 remain.
        QTest::newRow("over-full list loses the value at the capacity") << 20 << 25 << 25 << "值6";
        // 29 entries plus the new one make 30, so nothing is dropped.
        QTest::newRow("room left") << 30 << 29 << 30 << "";
    }
    void capacity() {
        QFETCH(int, capacity);
        QFETCH(int, existing);
        QFETCH(int, expectedCount);
        QFETCH(QString, dropped);
        TestDataFile data;
        const QString key = QStringLiteral("searchHistoryLog");
        fill(key, existing);
        // The blanks around the value are trimmed, so the check below expects 新值.
        saveRecentValue(data.db(), key, QStringLiteral("  新值  "), capacity);
        const QStringList after = names(key);
        QCOMPARE(after.size(), expectedCount);
        QCOMPARE(after.first(), QStringLiteral("新值"));
        if (!dropped.isEmpty())
            QVERIFY(!after.contains(dropped));
        if (existing > capacity)
            QVERIFY(after.contains(QStringLiteral("值1"))); // the oldest, behind the capacity, stay
    }

    void knownValueIsRenewedWithoutCase() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Basic"));
        fill(QStringLiteral("CopProperty"), 3);
        // Dated 2020, this is the oldest entry under the key.
        data.db().execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES ('CopProperty', "
                                         "'Abc', '2020-01-01 00:00:00')"));
        // Key and value differ from the stored ones only in case. The count stays 4, and the
        // existing Abc moves to the front with its own spelling.
        saveRecentValue(data.db(), QStringLiteral("copproperty"), QStringLiteral("ABC"), 500);
        const QStringList after = names(QStringLiteral("CopProperty"));
        QCOMPARE(after.size(), 4);
        QCOMPARE(after.first(), QStringLiteral("Abc"));
    }

    void blankAndQuotedValues() {
        TestDataFile data;
        saveRecentValue(data.db(), QStringLiteral("Address"), QStringLiteral("   "), 30);
        // A value of blanks only stores nothing.
        QVERIFY(names(QStringLiteral("Address")).isEmpty());
        // Values travel bound, so an apostrophe is remembered like any other character.
        saveRecentValue(data.db(), QStringLiteral("Address"), QStringLiteral("O'Neil 大厦"), 30);
        QCOMPARE(names(QStringLiteral("Address")), QStringList{QStringLiteral("O'Neil 大厦")});
    }

    void closedConnectionIsPassedOver() {
        TestDataFile data;
        // The connection is closed before the save, which is expected to return without throwing.
        data.db().close();
        saveRecentValue(data.db(), QStringLiteral("Address"), QStringLiteral("x"), 30); // must not throw
    }
};

QTEST_MAIN(tst_RecentValues)
#include "tst_recentvalues.moc"
