/*
 * Runs whole draws through frmRand2 with a seeded RandomSource, so each run's picks come out the
 * same. The tests cover pickDistinct alone, the checks cmdOK_Click makes before rolling, the
 * rolling display driven by Timer1_Timer, and the result window that cmdStop_Click opens. Result
 * and draw windows are handled by whenShown, which polls for the window while the code under test
 * blocks. whenResultShown answers the save prompt with No, so nothing is saved unless a test saves
 * it itself.
 */
#include "AppState.h"
#include "Controls.h"
#include "DrawPick.h"
#include "DrawWindows.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "RandomSource.h"
#include "SupplierRecord.h"
#include "TestDataFile.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QtTest>

// The draw itself: the number check, the count refusals, the rolling display,
// and a pick that is distinct, fair and made from suppliers that still qualify.
class tst_DrawRun : public QObject {
    Q_OBJECT

    SeededRandomSource m_random{20261214};

    // The eight rolling labels, lblMove 0 to 7.
    static QList<QLabel*> rollingLabels(const frmRand2& window) {
        QList<QLabel*> labels;
        for (int i = 0; i < 8; ++i)
            labels << control<QLabel>(window, "lblMove", i);
        return labels;
    }

    // Runs `act` on the open window of type T once it is shown.
    template <typename T> static void whenShown(std::function<void(T*)> act) {
        // The timer has no parent, so it deletes itself once it has acted; until then it checks
        // T::instance() every 10 ms. This lets the action run inside a nested event loop while the
        // call under test has not returned.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            T* window = T::instance();
            if (!window || !window->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            act(window);
        });
        poll->start(10);
    }

    // Runs `inspect` on the result window once it is shown, then closes it without saving.
    static void whenResultShown(std::function<void(frmResult*)> inspect, MessageBoxRecorder& boxes) {
        whenShown<frmResult>([inspect, &boxes](frmResult* result) {
            inspect(result);
            // The answer is queued before reject, because closing an unsaved result asks whether
            // to save.
            boxes.queueAnswer(QMessageBox::No);
            result->reject();
        });
    }

private slots:
    // Each test draws from the same seeded source, and cleanup removes it so no later test keeps a
    // pointer to this member.
    void init() { RandomSource::setInstance(&m_random); }
    void cleanup() { RandomSource::setInstance(nullptr); }

    void pickIsDistinctAndAlwaysEnds() {
        for (qint64 count : {1, 2, 5, 99, 100, 1000000}) {
            // n runs from 1 to the whole candidate count. For a million candidates it stops at 99,
            // so no test draws a million.
            for (qint64 n : {qint64(1), std::min<qint64>(count, 2), std::min<qint64>(count, 99),
                             count == 1000000 ? 99 : count}) {
                const std::vector<qint64> picked = pickDistinct(count, n, m_random);
                QCOMPARE(qint64(picked.size()), n);
                QSet<qint64> seen;
                for (qint64 position : picked) {
                    QVERIFY(position >= 0 && position < count);
                    seen.insert(position);
                }
                QCOMPARE(qint64(seen.size()), n);
            }
        }
    }

    // Every candidate is equally likely, in every place of the draw order.
    void pickIsFair() {
        constexpr int candidates = 10;
        constexpr int trials = 30000;
        // Counts per place (first, second, third pick) per candidate.
        std::array<std::array<int, candidates>, 3> counts{};
        for (int trial = 0; trial < trials; ++trial) {
            const std::vector<qint64> picked = pickDistinct(candidates, 3, m_random);
            for (size_t place = 0; place < 3; ++place)
                ++counts[place][size_t(picked[place])];
        }
        // 30000 trials over 10 candidates gives an expected 3000 per cell in each place.
        const double expected = double(trials) / candidates;
        for (const auto& place : counts) {
            double chiSquare = 0;
            for (int count : place)
                chiSquare += (count - expected) * (count - expected) / expected;
            // 9 degrees of freedom: 27.88 is exceeded by chance once in a thousand.
            QVERIFY2(chiSquare < 27.88, qPrintable(QString::number(chiSquare)));
        }
    }

    // A check on the office's data that fails is an error to report, not an end of the
    // program: a pick past its candidates, and a supplier row of the wrong width, which
    // writes nothing. The office reads Chinese; the English detail is for the log.
    void failedDataChecksAreErrors() {
        // Drawing 4 of 3 candidates must throw, not loop forever or return fewer.
        try {
            pickDistinct(3, 4, m_random);
            QFAIL("a pick past its candidates was not refused");
        } catch (const AppError& error) {
            QCOMPARE(error.description(), QStringLiteral("程序内部检查没有通过，本次操作没有完成。"));
            QCOMPARE(error.detail(), QStringLiteral("more drawn than candidates"));
        }
        TestDataFile data;
        const qint64 before =
            data.db().query(QStringLiteral("SELECT COUNT(*) FROM Supplier")).value(0, 0).toLongLong();
        // A row with only the name is the wrong width; the unchanged count shows nothing was
        // written.
        QVERIFY_THROWS_EXCEPTION(AppError, SupplierRecord::insert(data.db(), {QStringLiteral("甲公司")}));
        QCOMPARE(data.db().query(QStringLiteral("SELECT COUNT(*) FROM Supplier")).value(0, 0).toLongLong(),
                 before);
    }

    void numberBoxChecks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("抽取数量不允许为空！");
        const QString notNumber = QStringLiteral("抽取数量必须为数字，而大于 0 ！");
        // Empty and blank-only input get their own message. Every other bad input, including
        // full-width digits, ".5" and "1.", gets the number message.
        QTest::newRow("empty") << "" << empty;
        QTest::newRow("blanks") << "  " << empty;
        QTest::newRow("zero") << "0" << notNumber;
        QTest::newRow("negative") << "-1" << notNumber;
        QTest::newRow("fraction") << ".5" << notNumber;
        QTest::newRow("decimal point") << "1." << notNumber;
        QTest::newRow("letters") << "ab" << notNumber;
        QTest::newRow("full-width digits") << "１２" << notNumber;
    }
    void numberBoxChecks() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QLineEdit>(window, "txtNum")->setText(typed);
        // Each case must stop at the message without starting to roll.
        window.cmdOK_Click();
        QCOMPARE(fixture.boxes.texts(), QStringList{message});
        QVERIFY(!window.isRolling());
    }

    void tooFewQualifyingIsRefusedWithBothNumbers() {
        MainWindowFixture fixture;
        // The fixture has four enabled suppliers, so asking for 5 is refused with both numbers in
        // the message.
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("5"));
        window.cmdOK_Click();
        QCOMPARE(fixture.boxes.texts(),
                 QStringList{"符合条件的供应商数 4 小于您想抽取的供应商数 5，请重新选择抽取条件。"});
        QVERIFY(!window.isRolling());

        fixture.boxes.clear();
        control<QCheckBox>(window, "chkBigClass", 0)->setChecked(true);
        // Entry 2 is a big class with one supplier, so asking for 2 is refused.
        control<QComboBox>(window, "comBigClass", 0)->setCurrentIndex(2);
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("2"));
        window.cmdOK_Click();
        QCOMPARE(fixture.boxes.texts(),
                 QStringList{"符合条件的供应商数 1 小于您想抽取的供应商数 2，请重新选择抽取条件。"});
    }

    void enterStartsTheDrawAndThenStopsIt() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<QLineEdit>(window, "txtNum")->setFocus();
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("9"));
        // Return in the number box acts as the OK button.
        QTest::keyClick(control<QLineEdit>(window, "txtNum"), Qt::Key_Return);
        QCOMPARE(fixture.boxes.texts(),
                 QStringList{"符合条件的供应商数 4 小于您想抽取的供应商数 9，请重新选择抽取条件。"});
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("1"));
        QTest::keyClick(control<QLineEdit>(window, "txtNum"), Qt::Key_Return);
        QVERIFY(window.isRolling());
        bool shown = false;
        // The result window opens and closes inside the stop, so the poll must be set up before
        // the key click, and shown is already true when it returns.
        whenResultShown([&](frmResult*) { shown = true; }, fixture.boxes);
        QTest::keyClick(control<QPushButton>(window, "cmdStop"), Qt::Key_Return);
        QVERIFY(shown);
    }

    void capitalBoundsAreCheckedBeforeADraw() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        // Side 1's capital bounds are reversed, so the draw is refused with capitalProblem's
        // message before any count.
        control<QCheckBox>(window, "chkMoney", 1)->setChecked(true);
        control<QLineEdit>(window, "txtMoney", 1)->setText(QStringLiteral("200"));
        control<QLineEdit>(window, "txtMoney2", 1)->setText(QStringLiteral("100"));
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("1"));
        window.cmdOK_Click();
        QCOMPARE(fixture.boxes.texts(), QStringList{"注册资金的下限大于上限，请重新输入。"});
        QVERIFY(!window.isRolling());
    }

    void rollingShowsNamesOrStars() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("2"));
        // rollStep is static and kept across ticks, so its value is saved before the draw to check
        // how far one tick moves it.
        const int step = frmRand2::rollStep;
        window.cmdOK_Click();
        QVERIFY(window.isRolling());
        QVERIFY(control<QTimer>(window, "Timer1")->isActive());
        QVERIFY(control<QWidget>(window, "Frame1")->isVisibleTo(&window));
        for (QLabel* label : rollingLabels(window))
            QVERIFY(label->text() == u"***" || label->text() == u"*");
        control<QCheckBox>(window, "chkShow")->setChecked(true);
        window.Timer1_Timer();
        const QStringList enabled = {"华信纸业", "晨光文具", "得力文具", "联想电脑"};
        for (QLabel* label : rollingLabels(window))
            QVERIFY2(enabled.contains(label->text()), qPrintable(label->text()));
        // One tick moves rollStep on by 16 unless that would pass the progress bar's maximum, in
        // which case it stays where it was.
        QCOMPARE(frmRand2::rollStep, (step + 16) > control<QProgressBar>(window, "ProgressBar")->maximum()
                                         ? frmRand2::rollStep
                                         : step + 16);
        window.reject();
        // Rejecting the window stops the timer, so no tick runs after the window closes.
        QVERIFY(!control<QTimer>(window, "Timer1")->isActive());
    }

    // A name that looks like markup rolls, and is reported, as the text it is.
    void markupInNamesShowsAsText() {
        MainWindowFixture fixture;
        const QString markup = QStringLiteral("<B>粗体</B><IMG SRC=X>");
        fixture.data.db().execute(QStringLiteral("UPDATE Supplier SET Name = ? WHERE ID = 1"), {markup});
        // With only the renamed supplier enabled, every label must show it.
        fixture.data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE ID <> 1"));
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("1"));
        control<QCheckBox>(window, "chkShow")->setChecked(true);
        window.cmdOK_Click();
        window.Timer1_Timer();
        for (QLabel* label : rollingLabels(window)) {
            QCOMPARE(label->text(), markup);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        window.reject();

        // The warning box is built the same way the draw's messages are, and must show the markup
        // as text.
        const std::unique_ptr<QMessageBox> box = MessageBox::makeBox(
            {markup, QMessageBox::Ok, MessageBox::Icon::Warning, QString(), QMessageBox::Ok});
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), markup);
    }

    void stopPicksDistinctSuppliersInDrawOrder() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QCheckBox>(window, "chkBigClass", 0)->setChecked(true);
        // With 3 candidates and 3 to draw, every candidate is picked, so the sorted result is
        // known whatever the seed.
        control<QComboBox>(window, "comBigClass", 0)->setCurrentIndex(1); // 办公用品: suppliers 1, 2, 3
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("3"));
        window.cmdOK_Click();
        QVERIFY(window.isRolling());
        QList<qint64> drawn;
        QString caption;
        whenResultShown(
            [&](frmResult* result) {
                for (int row = 0; row < control<ListView>(result, "lstView")->topLevelItemCount(); ++row)
                    drawn << control<ListView>(result, "lstView")
                                 ->topLevelItem(row)
                                 ->data(0, Qt::UserRole)
                                 .toLongLong();
                // The result window starts with item 1 current and keeps the conditions the draw
                // used.
                QCOMPARE(result->currItem, 1);
                QVERIFY(result->drawConditions());
                QCOMPARE(result->drawConditions()->match.bigClass.id, 1);
                caption = result->windowTitle();
            },
            fixture.boxes);
        window.cmdStop_Click();
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, (QList<qint64>{1, 2, 3}));
        QCOMPARE(caption, QStringLiteral("随机抽签"));
        QVERIFY(!window.isRolling());
        QVERIFY(!control<QWidget>(window, "Frame1")->isVisibleTo(&window));
        // The prompt was answered No, so no project row was written.
        QCOMPARE(fixture.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Project")).integer(0, "n"),
                 0);
    }

    // A saved new draw closes the draw window, and the history then shows the new project.
    // The main window that opened the draw shows a drawn supplier on View.
    void savedNewDrawClosesTheDrawWindowThenShowsTheHistory() {
        MainWindowFixture fixture;
        registerDrawWindows();
        // The action is stored as a capture-free lambda, so the record lives in a static list that
        // is cleared before each run.
        static QList<QPair<qint64, SteppedList::Kind>> viewed;
        viewed.clear();
        frmMain::registerSupplierAction(
            frmMain::SupplierCommand::View,
            [](frmMain*, qint64 id, SteppedList::Kind from) { viewed << qMakePair(id, from); });
        qint64 firstDrawn = 0;
        bool drawWindowOpenAtHistory = true;
        int historyOpened = 0;
        // Records whether the draw window was still open when the history opened.
        frmMain::registerWindow(frmMain::Window::History, [&](frmMain*) {
            ++historyOpened;
            drawWindowOpenAtHistory = frmRand2::instance() && frmRand2::instance()->isVisible();
        });
        // The whole draw runs inside openRegistered: first the draw window's poll, then inside the
        // stop the result window's, which views the first supplier, names the project and saves
        // it.
        whenShown<frmRand2>([&firstDrawn](frmRand2* draw) {
            control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("2"));
            draw->cmdOK_Click();
            whenShown<frmResult>([&firstDrawn](frmResult* result) {
                firstDrawn =
                    control<ListView>(result, "lstView")->topLevelItem(0)->data(0, Qt::UserRole).toLongLong();
                result->Toolbar1_ButtonClick(frmResult::ToolCommand::View);
                control<QLineEdit>(result, "txtTitle")->setText(QStringLiteral("办公椅采购"));
                control<QLineEdit>(result, "txtPrjNo")->setText(QStringLiteral("zb-7"));
                result->Save();
            });
            draw->cmdStop_Click();
        });
        fixture.window->openRegistered(frmMain::Window::Rand2);
        // Resets the history action so that no later code calls the lambda that captures these
        // locals.
        frmMain::registerWindow(frmMain::Window::History, [](frmMain*) {});

        // The project number was typed as zb-7 and is stored as ZB-7, with its two drawn
        // suppliers.
        QCOMPARE(fixture.data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM P_S WHERE Project = 'ZB-7'"))
                     .integer(0, "n"),
                 2);
        QCOMPARE(historyOpened, 1);
        QVERIFY(!drawWindowOpenAtHistory);
        // View on the result reached the main window once, with the first drawn supplier and the
        // draw-result kind.
        QCOMPARE(viewed,
                 (QList<QPair<qint64, SteppedList::Kind>>{{firstDrawn, SteppedList::Kind::DrawResult}}));
        QVERIFY(!frmRand2::instance());
    }

    void stopRefusesWhenCandidatesWentMeanwhile() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("4"));
        window.cmdOK_Click();
        QVERIFY(window.isRolling());
        // A supplier goes while the names roll. cmdStop_Click counts again and finds only 3 for
        // the 4 asked.
        fixture.data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE ID = 2"));
        window.cmdStop_Click();
        QCOMPARE(fixture.boxes.texts(),
                 QStringList{"符合条件的供应商数 3 小于您想抽取的供应商数 4，请重新选择抽取条件。"});
        QVERIFY(!window.isRolling());
        // No result window opens after the refusal.
        QVERIFY(!frmResult::instance());

        // A draw of the three left never picks the paused supplier.
        fixture.boxes.clear();
        control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("3"));
        window.cmdOK_Click();
        QList<qint64> drawn;
        whenResultShown(
            [&](frmResult* result) {
                for (int row = 0; row < control<ListView>(result, "lstView")->topLevelItemCount(); ++row)
                    drawn << control<ListView>(result, "lstView")
                                 ->topLevelItem(row)
                                 ->data(0, Qt::UserRole)
                                 .toLongLong();
            },
            fixture.boxes);
        window.cmdStop_Click();
        std::sort(drawn.begin(), drawn.end());
        // The three still enabled, never the paused supplier 2.
        QCOMPARE(drawn, (QList<qint64>{1, 3, 4}));
    }
};

QTEST_MAIN(tst_DrawRun)
#include "tst_drawrun.moc"
