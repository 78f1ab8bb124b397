#include "AppState.h"
#include "Controls.h"
#include "DrawWindows.h"
#include "HistoryWindows.h"
#include "ListSteps.h"
#include "MainWindowFixture.h"
#include "RandomSource.h"
#include "RowListView.h"
#include "frmHistory.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

// The main road as the program runs it: the main window's draw command, a draw,
// the save, and the history window that opens by itself with the new project.
class tst_DrawRoad : public QObject {
    Q_OBJECT

    // Runs `step` once `ready` holds, polling the event loop that a modal window runs.
    static void when(std::function<bool()> ready, std::function<void()> step) {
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
        RandomSource::setInstance(&random);
        MainWindowFixture fixture;
        QVERIFY(fixture.window->command(frmMain::Command::Rnd1)->isEnabled());

        when([] { return frmRand2::instance() && frmRand2::instance()->isVisible(); },
             [] {
                 frmRand2* draw = frmRand2::instance();
                 control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("2"));
                 draw->cmdOK_Click();
                 when([] { return frmResult::instance() && frmResult::instance()->isVisible(); },
                      [] {
                          frmResult* result = frmResult::instance();
                          control<QLineEdit>(result, "txtTitle")->setText(QStringLiteral("办公桌椅采购"));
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
        QCOMPARE(dbConn->query(QStringLiteral("SELECT count(*) AS n FROM P_S WHERE Project = 'ZC-01'"))
                     .integer(0, QStringLiteral("n")),
                 2);
        QCOMPARE(dbConn->query(QStringLiteral("SELECT Event FROM Log ORDER BY ID DESC LIMIT 1"))
                     .text(0, QStringLiteral("Event")),
                 QStringLiteral("随机抽签办公桌椅采购(ZC-01)"));
        history->close();
        QTRY_VERIFY(fixture.window->isEnabled());
        RandomSource::setInstance(nullptr);
    }
};

QTEST_MAIN(tst_DrawRoad)
#include "tst_drawroad.moc"
