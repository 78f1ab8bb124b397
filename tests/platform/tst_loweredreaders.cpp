#include "AppError.h"
#include "BackgroundPriority.h"
#include "Database.h"
#include "LogSearchIndex.h"
#include "LoweredReaders.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"

#include <QtTest>
#include <atomic>
#include <future>
#include <thread>

// No thread of the program waits for the data file on a lowered thread that holds
// it: a thread that waits raises the lowered holders and asks them to give their
// locks back, and the copies' loads read on afterwards as if nothing happened.
class tst_LoweredReaders : public QObject {
    Q_OBJECT

private slots:
    // A lowered reader that would hold its read transaction for ever (a loader that
    // gets no processor) gives it back as the program's save waits: the save is made,
    // without the in-use message, and the reader runs raised only until it lets go.
    void aSaveWhileALoweredReaderHoldsTheFileIsMade() {
        TestDataFile data;
        Database& db = data.db();
        db.executeScript(
            QStringLiteral("INSERT INTO Supplier (ID, Name) VALUES (900001, 'a'), (900002, 'b');"));
        const auto open = db.readingOpener();
        std::promise<void> holding;
        std::atomic<bool> saveEnded{false};
        bool askedBack = false;
        bool raisedWhenAsked = false;
        bool loweredAfter = false;
        std::thread reader([&] {
            BackgroundPriority::lowerThisThread();
            Database lowered;
            open(lowered);
            lowered.forEachRowView(QStringLiteral("SELECT ID FROM Supplier ORDER BY ID"), {},
                                   [&](const RowView&) {
                                       holding.set_value();
                                       // Paused inside its transaction until asked.
                                       while (!LoweredReaders::giveBackWanted() && !saveEnded)
                                           std::this_thread::yield();
                                       askedBack = LoweredReaders::giveBackWanted();
                                       raisedWhenAsked = !BackgroundPriority::isLowered();
                                       return false;
                                   });
            loweredAfter = BackgroundPriority::isLowered();
        });
        holding.get_future().wait();
        QCOMPARE(LoweredReaders::holders(), 1);
        QString failure;
        try {
            db.execute(QStringLiteral("UPDATE Supplier SET Name = 'saved' WHERE ID = 900001"));
        } catch (const AppError& error) {
            failure = error.description();
        }
        saveEnded = true;
        reader.join();
        QCOMPARE(failure, QString());
        QVERIFY(askedBack);
        QVERIFY(raisedWhenAsked);
        QVERIFY(loweredAfter);
        QCOMPARE(LoweredReaders::holders(), 0);
        QCOMPARE(db.query(QStringLiteral("SELECT Name FROM Supplier WHERE ID = 900001"))
                     .text(0, QStringLiteral("Name")),
                 QStringLiteral("saved"));
    }

    // Threads of the program hold no slot, and a reader of the program is never asked.
    void onlyLoweredThreadsAreHolders() {
        TestDataFile data;
        Database& db = data.db();
        db.beginTransaction();
        db.query(QStringLiteral("SELECT count(*) FROM Supplier"));
        QCOMPARE(LoweredReaders::holders(), 0);
        QVERIFY(!LoweredReaders::giveBackWanted());
        db.rollback();
    }

    // Every copy's load, given back every few rows, reads on from the row after the
    // last it read: it holds every row once, as the database does.
    void loadsGivenBackHoldEveryRowOnce() {
        TestDataFile data;
        Database& db = data.db();
        db.beginTransaction();
        for (int id = 1; id <= 400; ++id) {
            // Gaps in the IDs, so that a resumed read that skipped or repeated one shows.
            const qint64 supplier = id * 3 + (id % 7);
            db.execute(
                QStringLiteral("INSERT INTO Supplier (ID, Name, Code, Enabled) VALUES (?, ?, ?, 1)"),
                {supplier, QStringLiteral("名称%1").arg(supplier), QStringLiteral("C%1").arg(supplier)});
            db.execute(
                QStringLiteral("INSERT INTO Log (userName, Event, theTime, theType) VALUES (?, ?, ?, 1)"),
                {QStringLiteral("u%1").arg(id % 5), QStringLiteral("事件%1").arg(id),
                 QStringLiteral("2024-01-01 00:00:00")});
        }
        db.commit();
        const auto ids = [&db](const QString& sql) {
            std::vector<qint64> all;
            db.forEachRowView(sql, {}, [&all](const RowView& row) {
                all.push_back(row.integer(0));
                return true;
            });
            return all;
        };

        LoweredReaders::askEveryRowsForTesting(7);
        SupplierSearchIndex list([&db] { return &db; });
        SupplierDrawIndex draw([&db] { return &db; });
        LogSearchIndex log([&db] { return &db; });
        const bool loaded = list.waitUntilReady() && draw.waitUntilReady() && log.waitUntilReady();
        LoweredReaders::askEveryRowsForTesting(0);
        QVERIFY(loaded);

        QCOMPARE(*list.matchingIds({}), ids(QStringLiteral("SELECT ID FROM Supplier ORDER BY ID")));
        SupplierSearchIndex::Filter named;
        named.column = QStringLiteral("Name");
        named.word = QStringLiteral("名称1");
        QCOMPARE(*list.matchingIds(named),
                 ids(QStringLiteral("SELECT ID FROM Supplier WHERE Name LIKE '%名称1%' ORDER BY ID")));
        QCOMPARE(draw.matching(db, {}).value_or(std::vector<qint64>()),
                 ids(QStringLiteral("SELECT ID FROM Supplier ORDER BY ID")));
        QCOMPARE(*log.matchingIds({}), ids(QStringLiteral("SELECT ID FROM Log ORDER BY ID")));
    }
};

QTEST_GUILESS_MAIN(tst_LoweredReaders)
#include "tst_loweredreaders.moc"
