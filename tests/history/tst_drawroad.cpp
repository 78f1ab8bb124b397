/*
 * Runs the draw windows end to end with a seeded random source. The main window's draw command
 * opens the draw window, whose result window saves a new project, and the history window then
 * opens by itself. A supplementary draw is also started from the history window, and its View must
 * reach that main window. Because the draw and result windows run modal event loops, the steps
 * inside them are scheduled with when before the call that opens them, and they run from timer
 * ticks inside those loops.
 */
#include "AppState.h"
#include "Controls.h"
#include "DrawWindows.h"
#include "HistoryWindows.h"
#include "ListSteps.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "RandomSource.h"
#include "RowListView.h"
#include "TestDataFile.h"
#include "frmHistory.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QAction>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

// The main road as the program runs it: the main window's draw command, a draw,
// the save, and the history window that opens by itself with the new project;
// and the draw the history window opens, which answers to the main window.
class tst_DrawRoad : public QObject {
    Q_OBJECT

    // Runs `step` once `ready` holds, polling the event loop that a modal window runs.
    static void when(std::function<bool()> ready, std::function<void()> step) {
        // The timer lives on the heap so it outlives this call; it polls every 10 ms. It is
        // stopped before step runs, because step may enter another modal loop, and without the
        // stop the timer would fire again inside it and repeat step.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, ready, step] {
            if (!ready())
                return;
            poll->stop();
            poll->deleteLater();
            step();
        });
        poll->start(10);
    }

private slots:
    void initTestCase() {
        registerDrawWindows();
        registerHistoryWindows();
    }

    void newDrawIsSavedAndShownInTheHistory() {
        SeededRandomSource random(7);
        // Seed 7 makes the draw repeat from run to run. The instance points at a local, so it is
        // reset to null before the test returns.
        RandomSource::setInstance(&random);
        MainWindowFixture fixture;
        QVERIFY(fixture.window->command(frmMain::Command::Rnd1)->isEnabled());

        // trigger at the end stays in the draw window's modal loop, so everything done inside the
        // draw has to be scheduled first.
        when([] { return frmRand2::instance() && frmRand2::instance()->isVisible(); },
             [] {
                 frmRand2* draw = frmRand2::instance();
                 // Two suppliers are drawn, which the count of P_S rows checks below.
                 control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("2"));
                 draw->cmdOK_Click();
                 // The result step is scheduled before cmdStop_Click, so it can run inside any
                 // modal loop that call starts.
                 when([] { return frmResult::instance() && frmResult::instance()->isVisible(); },
                      [] {
                          frmResult* result = frmResult::instance();
                          control<QLineEdit>(result, "txtTitle")->setText(QStringLiteral("办公桌椅采购"));
                          // The number is typed in lower case and is expected in the history and
                          // P_S as ZC-01, so it is stored in upper case.
                          control<QLineEdit>(result, "txtPrjNo")->setText(QStringLiteral("zc-01"));
                          result->Save();
                      });
                 draw->cmdStop_Click();
             });
        fixture.window->command(frmMain::Command::Rnd1)->trigger();

        // 100 ms after the save the draw window is gone and the history shows the project first.
        QTRY_VERIFY(frmHistory::instance() && frmHistory::instance()->isVisible());
        QVERIFY(!frmRand2::instance());
        QVERIFY(!fixture.window->isEnabled());
        frmHistory* history = frmHistory::instance();
        QCOMPARE(ListSteps::cellText(control<RowListView>(history, "lstView"), 1, 0),
                 QStringLiteral("ZC-01"));
        QCOMPARE(fixture.data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM P_S WHERE Project = 'ZC-01'"))
                     .integer(0, QStringLiteral("n")),
                 2);
        // The newest Log row records the draw with the project title followed by its number in
        // brackets.
        QCOMPARE(fixture.data.db()
                     .query(QStringLiteral("SELECT Event FROM Log ORDER BY ID DESC LIMIT 1"))
                     .text(0, QStringLiteral("Event")),
                 QStringLiteral("随机抽签办公桌椅采购(ZC-01)"));
        history->close();
        // QTRY waits because the main window is enabled again only after the history window has
        // closed.
        QTRY_VERIFY(fixture.window->isEnabled());
        RandomSource::setInstance(nullptr);
    }

    // View in the result of a supplementary draw, opened from the history window,
    // shows the supplier through the main window the history was opened from.
    void supplementaryDrawViewsThroughTheMainWindow() {
        SeededRandomSource random(7);
        RandomSource::setInstance(&random);
        MainWindowFixture fixture;
        fixture.data.db().execute(
            QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, rndTime, userName) VALUES "
                           "('ZC-02', '办公桌椅采购', 0, '2024-01-01 08:00:00', 'admin')"));
        QList<QPair<qint64, SteppedList::Kind>> viewed;
        frmMain* main = fixture.window;
        frmMain::registerSupplierAction(frmMain::SupplierCommand::View,
                                        [&viewed, main](frmMain* window, qint64 id, SteppedList::Kind from) {
                                            if (window == main)
                                                viewed << qMakePair(id, from);
                                        });
        // The guard puts back a no-op View action and clears the random source even when a check
        // fails early.
        const auto restore = qScopeGuard([] {
            frmMain::registerSupplierAction(frmMain::SupplierCommand::View,
                                            [](frmMain*, qint64, SteppedList::Kind) {});
            RandomSource::setInstance(nullptr);
        });
        main->openRegistered(frmMain::Window::History);
        frmHistory* history = frmHistory::instance();
        QVERIFY(history);
        // Row 1 is highlighted so the supplementary draw acts on ZC-02, as the next check
        // confirms.
        history->highlightRow(1);
        QCOMPARE(history->currentProjectNumber(), QStringLiteral("ZC-02"));

        qint64 drawn = 0;
        when([] { return frmRand2::instance() && frmRand2::instance()->isVisible(); },
             [&drawn, &fixture] {
                 frmRand2* draw = frmRand2::instance();
                 control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("1"));
                 draw->cmdOK_Click();
                 when([] { return frmResult::instance() && frmResult::instance()->isVisible(); },
                      [&drawn, &fixture] {
                          frmResult* result = frmResult::instance();
                          // The first result row's UserRole value is the drawn supplier's id,
                          // which the View call must receive.
                          drawn = control<ListView>(result, "lstView")
                                      ->topLevelItem(0)
                                      ->data(0, Qt::UserRole)
                                      .toLongLong();
                          result->Toolbar1_ButtonClick(frmResult::ToolCommand::View);
                          fixture.boxes.queueAnswer(QMessageBox::No); // the draw is not saved
                          result->reject();
                      });
                 draw->cmdStop_Click();
                 // reject closes the draw window, so runCommand returns and the checks below can
                 // run.
                 draw->reject();
             });
        history->runCommand(frmHistory::ProjectCommand::ReSupplier);

        QVERIFY(drawn > 0);
        // Exactly one View call is expected, with the drawn id and the DrawResult kind, made
        // through the main window the history was opened from.
        QCOMPARE(viewed, (QList<QPair<qint64, SteppedList::Kind>>{{drawn, SteppedList::Kind::DrawResult}}));
        QVERIFY(!frmRand2::instance());
        history->close();
    }
};

QTEST_MAIN(tst_DrawRoad)
#include "tst_drawroad.moc"
