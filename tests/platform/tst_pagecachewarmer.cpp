#include "Database.h"
#include "PageCacheWarmer.h"

#include <QTemporaryDir>
#include <QtTest>

// Reading ahead must end by itself, at the table's end, after the rows wanted
// or without a connection: a warmer that kept running would keep the program's
// thread busy for good.
class tst_PageCacheWarmer : public QObject {
    Q_OBJECT

    // Rows numbered 1 to 2,500.
    const QString kRows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < 2500) SELECT i FROM n WHERE i > ? ORDER BY i LIMIT ?");
    QTemporaryDir m_dir;
    Database m_db;

private slots:
    void initTestCase() { m_db.open(m_dir.filePath(QStringLiteral("warm.db")), "k", true); }

    void endsByItself_data() {
        QTest::addColumn<qint64>("perStep");
        QTest::addColumn<qint64>("most");
        QTest::newRow("the table's end within a step") << qint64(1000) << qint64(10000);
        QTest::newRow("the table's end at a step's end") << qint64(500) << qint64(10000);
        QTest::newRow("the rows wanted within a step") << qint64(1000) << qint64(1500);
        QTest::newRow("the rows wanted at a step's end") << qint64(1000) << qint64(2000);
        QTest::newRow("no rows wanted") << qint64(1000) << qint64(0);
    }
    void endsByItself() {
        QFETCH(qint64, perStep);
        QFETCH(qint64, most);
        QObject window;
        PageCacheWarmer::start(
            &window, [this] { return &m_db; }, kRows, perStep, most);
        QCOMPARE(window.children().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 0, 30000);
    }

    void endsWithoutItsConnection() {
        QObject window;
        PageCacheWarmer::start(
            &window, [] { return nullptr; }, kRows, 1000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 0, 30000);
        Database closed;
        PageCacheWarmer::start(
            &window, [&closed] { return &closed; }, kRows, 1000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 0, 30000);
    }

    // A commit's flush or another program's lock must not hold the program's
    // thread: the warmer tries again later and reads on once the file is free.
    void waitsNotForABusyFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("busy.db"));
        Database db;
        db.open(path, "k", true);
        db.execute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY)"));
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                           "INSERT INTO t SELECT i FROM n"));
        // Long enough that a warmer waiting for the file would be seen waiting.
        db.setBusyTimeout(60000);
        Database holder;
        holder.open(path, "k");
        holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));

        QObject window;
        PageCacheWarmer::start(
            &window, [&db] { return &db; },
            QStringLiteral("SELECT id FROM t WHERE id > ? ORDER BY id LIMIT ?"), 100, 10000);
        QElapsedTimer waited;
        waited.start();
        // Several turns of the event loop, each one a try of the warmer.
        for (int turn = 0; turn < 20; ++turn)
            QTest::qWait(10);
        QVERIFY2(waited.elapsed() < 30000, "the warmer waited for the file in the busy handler");
        QCOMPARE(window.children().size(), 1);
        QCOMPARE(db.busyTimeout(), 60000);

        holder.execute(QStringLiteral("COMMIT"));
        QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 0, 30000);
        QCOMPARE(db.busyTimeout(), 60000);
    }
};

QTEST_GUILESS_MAIN(tst_PageCacheWarmer)
#include "tst_pagecachewarmer.moc"
