/*
 * Checks how an answer about the catalogue is routed while an in-memory copy of the register
 * loads. chooseAnswerSource picks the held copy, a wait for it or the database, from a Readiness
 * snapshot, the database's own time and an optional guess of the load's length. waitForHeldCopy is
 * fed a list of snapshots and judges each one again. LoadProgress turns rows read into a time
 * left, and databaseTime scales the database's estimate by how busy the machine is. Every
 * expectation assumes a database time of 400 ms.
 */
#include "AnswerSource.h"
#include "LoadProgress.h"

#include <QtTest>

using std::chrono::milliseconds;

// Registering these types lets QTest::addColumn and QFETCH carry them through the data tables.
Q_DECLARE_METATYPE(Readiness)
Q_DECLARE_METATYPE(AnswerSource)
Q_DECLARE_METATYPE(std::chrono::milliseconds)

// While the register loads, an answer waits for the memory copy only when the
// copy will be ready no later than the database would answer.
class tst_AnswerSource : public QObject {
    Q_OBJECT

private slots:
    void choosesTheSoonerAnswer_data() {
        QTest::addColumn<Readiness>("copy");
        QTest::addColumn<milliseconds>("loadGuess");
        QTest::addColumn<AnswerSource>("expected");
        const milliseconds database(400);
        const milliseconds noGuess(0);
        // Builds a loading snapshot over 1,000,000 rows; by default half are read after 100 ms, so
        // a pace counts unless rowsRead is lowered.
        const auto loading = [](std::optional<milliseconds> left, qint64 rowsRead = 500000,
                                milliseconds elapsed = milliseconds(100)) {
            return Readiness{Readiness::Loading, left, 1000000, rowsRead, elapsed};
        };
        QTest::newRow("ready") << Readiness{Readiness::Ready, milliseconds(0), 0} << noGuess
                               << AnswerSource::HeldCopy;
        QTest::newRow("nearly ready")
            << loading(milliseconds(50)) << noGuess << AnswerSource::WaitForHeldCopy;
        // Equal times still wait: the copy is preferred when it is ready no later than the 400 ms
        // database answer.
        QTest::newRow("ready as the database answers")
            << loading(database) << noGuess << AnswerSource::WaitForHeldCopy;
        QTest::newRow("far from ready") << loading(milliseconds(2500)) << noGuess << AnswerSource::Database;
        QTest::newRow("pace not known, no guess")
            << loading(std::nullopt, 0) << noGuess << AnswerSource::Database;
        QTest::newRow("not loading") << Readiness{} << noGuess << AnswerSource::Database;

        // Before a tenth of the rows are read the guess of the load's time stands in for the pace.
        QTest::newRow("pace not known, guessed sooner")
            << loading(std::nullopt, 0) << milliseconds(450) << AnswerSource::WaitForHeldCopy;
        QTest::newRow("pace not known, guessed later")
            << loading(std::nullopt, 0) << milliseconds(600) << AnswerSource::Database;
        // 20,000 of 1,000,000 rows is below a tenth, so the 9000 ms pace is ignored and the 300 ms
        // guess leaves 200 ms.
        QTest::newRow("first rows at a pace slowed by the opening")
            << loading(milliseconds(9000), 20000) << milliseconds(300) << AnswerSource::WaitForHeldCopy;
        // After 700 ms a 300 ms guess has run out: with no pace the database is chosen, while the
        // next row falls back on its 200 ms pace and waits.
        QTest::newRow("guess overrun before the first rows")
            << loading(std::nullopt, 0, milliseconds(700)) << milliseconds(300) << AnswerSource::Database;
        QTest::newRow("guess overrun, pace sooner") << loading(milliseconds(200), 20000, milliseconds(700))
                                                    << milliseconds(300) << AnswerSource::WaitForHeldCopy;
        // 200,000 rows is a fifth, past a tenth, so the 2500 ms pace outweighs the shorter guess.
        QTest::newRow("settled pace later than the guess")
            << loading(milliseconds(2500), 200000) << milliseconds(300) << AnswerSource::Database;
    }
    void choosesTheSoonerAnswer() {
        QFETCH(Readiness, copy);
        QFETCH(milliseconds, loadGuess);
        QFETCH(AnswerSource, expected);
        QCOMPARE(chooseAnswerSource(copy, milliseconds(400), loadGuess), expected);
    }

    // A wait is judged again as the load goes on: a load that turns out slower
    // than the database, or fails, leaves the answer to the database.
    void judgesTheWaitAgainAsTheLoadGoesOn_data() {
        QTest::addColumn<QList<Readiness>>("states");
        QTest::addColumn<bool>("ready");
        const auto loading = [](milliseconds left) {
            return Readiness{Readiness::Loading, left, 1000000, 500000, milliseconds(100)};
        };
        const Readiness ready{Readiness::Ready, milliseconds(0), 0};
        QTest::newRow("ready after waiting")
            << QList<Readiness>{loading(milliseconds(50)), loading(milliseconds(20)), ready} << true;
        QTest::newRow("slower than judged")
            << QList<Readiness>{loading(milliseconds(50)), loading(milliseconds(2500))} << false;
        QTest::newRow("the load failed") << QList<Readiness>{loading(milliseconds(50)), Readiness{}} << false;
    }
    void judgesTheWaitAgainAsTheLoadGoesOn() {
        QFETCH(QList<Readiness>, states);
        QFETCH(bool, ready);
        qsizetype asked = 0;
        // The first lambda hands out the snapshots in order and counts them; the second judges
        // each one, and only the list that reaches Ready may yield true.
        const bool waited = waitForHeldCopy(
            [&] { return states.at(asked++); },
            [](const Readiness& copy) { return chooseAnswerSource(copy, milliseconds(400)); });
        QCOMPARE(waited, ready);
        // Every snapshot is asked for and none past the end, so the wait stops at the first Ready
        // or at the first judgement for the database.
        QCOMPARE(asked, states.size());
    }

    void judgesTheTimeLeftByTheRowsRead() {
        LoadProgress progress(1000);
        // With no rows read there is no pace, so no time left is given.
        QVERIFY(!progress.timeLeft());
        progress.rowsRead()->store(500);
        QVERIFY(progress.timeLeft());
        progress.rowsRead()->store(1001); // rows added meanwhile
        // More rows than the 1000 expected clamp the time left to zero rather than below it.
        QCOMPARE(*progress.timeLeft(), milliseconds(0));
    }

    void aBusyMachineRaisesTheDatabasesGuess() {
        const milliseconds idle = databaseTime(SupplierRead::WholeRows, 1000000, 1.0);
        QVERIFY(idle > milliseconds(0));
        // Above a factor of 1.0 the estimate grows in proportion; at 0.2 it stays at the idle
        // time, so a quiet machine never lowers it.
        QCOMPARE(databaseTime(SupplierRead::WholeRows, 1000000, 3.0), idle * 3);
        QCOMPARE(databaseTime(SupplierRead::WholeRows, 1000000, 0.2), idle);
        // Reading through a narrow index is expected to be quicker than reading whole rows.
        QVERIFY(databaseTime(SupplierRead::NarrowIndex, 1000000, 1.0) < idle);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_AnswerSource)
#include "tst_answersource.moc"
