/*
 * Tests the supplier confirmation window that the history window opens. It must list a project's
 * drawn suppliers with their ticks, store ticks only on Save, refuse to save once the project is
 * archived, and step a condition viewer through the rows. Each test builds a HistoryFixture, seeds
 * project A1 with addDrawnProject and opens the window through openConfirmation. It then compares
 * what the list shows (ticks) with what P_S holds (stored). cleanup closes both windows and
 * flushes deferred deletions after every test, so each test starts with neither instance alive.
 */
#include "Controls.h"
#include "HighlightedRow.h"
#include "HistoryFixture.h"
#include "ListSteps.h"
#include "ListView.h"
#include "TestDataFile.h"
#include "frmConfirmSupplier.h"
#include "frmConfirmSupplierCondition.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QtTest>

using Command = frmConfirmSupplier::ToolCommand;
using ViewerCommand = frmConfirmSupplierCondition::ToolCommand;

// The confirmation of a project's drawn suppliers and the viewer of their draw's conditions.
class tst_Confirm : public QObject {
    Q_OBJECT

    qint64 m_firstDraw = 0;
    // Both ids are set by addDrawnProject from lastInsertId, so they mean nothing until it has
    // run; the list's last column and the viewer's txt0 are compared with them as decimal text.
    qint64 m_secondDraw = 0;

    // Project A1: suppliers 1, 2 (confirmed) and 3 in the first draw, a supplier
    // deleted since, and supplier 4 from a supplementary draw.
    void addDrawnProject(HistoryFixture& f) {
        f.addProject("A1", "办公楼维修");
        // The text has a CRLF line ending on purpose: the viewer test expects it back with a plain
        // "\n", so the conversion is part of what is checked.
        f.main.data.db().execute("INSERT INTO rndCondition (SQL, TXT) VALUES ('', ?)",
                                 {"【符合】\r\n类别: 文具"});
        // lastInsertId is read right after each insert, because the next insert replaces it.
        m_firstDraw = f.main.data.db().lastInsertId();
        f.main.data.db().execute("INSERT INTO rndCondition (SQL, TXT) VALUES ('', '【符合】补抽')");
        m_secondDraw = f.main.data.db().lastInsertId();
        const struct {
            int supplier;
            qint64 condition;
            bool confirmed;
            const char* reRndTime;
        } rows[] = {{1, m_firstDraw, true, nullptr},
                    {2, m_firstDraw, true, nullptr},
                    {99, m_firstDraw, false, nullptr},
                    {3, m_firstDraw, false, nullptr},
                    {4, m_secondDraw, false, "2024-02-01 10:00:00"}};
        // A null reRndTime is bound as an empty QVariant, so only supplier 4 carries a
        // supplementary draw time. The list later shows four names, so the row for supplier 99 is
        // left out of it.
        for (const auto& row : rows)
            f.main.data.db().execute(
                "INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime, Confirm) VALUES "
                "('A1', ?, ?, ?, ?)",
                {row.supplier, row.condition, row.reRndTime ? QVariant(row.reRndTime) : QVariant(),
                 row.confirmed ? 1 : 0});
    }
    // Returns null if the history command did not open a confirmation window; the first test
    // checks for that before using it.
    static frmConfirmSupplier* openConfirmation(HistoryFixture& f) {
        frmHistory* history = f.open();
        history->m_Confirm_Supplier_Click();
        return frmConfirmSupplier::instance();
    }
    // Reads column 0 of each top-level item in list order; only Qt::Checked counts as true, so a
    // partial check reads as false.
    static QList<bool> ticks(const frmConfirmSupplier* window) {
        QList<bool> states;
        for (int i = 0; i < control<ListView>(window, "lstView")->topLevelItemCount(); ++i)
            states << (control<ListView>(window, "lstView")->topLevelItem(i)->checkState(0) == Qt::Checked);
        return states;
    }
    // Confirm of suppliers 1 to 4 as stored.
    static QList<bool> stored() {
        QList<bool> states;
        const RecordSet rows = TestDataFile::current().db().query(
            "SELECT Confirm FROM P_S WHERE Project = 'A1' AND Supplier <> 99 ORDER BY Supplier");
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            states << (rows.integer(row, "Confirm") != 0);
        return states;
    }
    // Changes only the widgets and stores nothing; rows beyond the length of states keep their
    // tick.
    static void setTicks(frmConfirmSupplier* window, const QList<bool>& states) {
        for (int i = 0; i < states.size(); ++i)
            control<ListView>(window, "lstView")
                ->topLevelItem(i)
                ->setCheckState(0, states[i] ? Qt::Checked : Qt::Unchecked);
    }

private slots:
    // Runs once before all tests, so the history window's confirm command can create the
    // registered confirmation window.
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }
    // Runs after every test and every data row. Flushing DeferredDelete destroys the closed
    // windows now, so instance() is null when the next test opens them again.
    void cleanup() {
        if (frmConfirmSupplier* window = frmConfirmSupplier::instance())
            window->close();
        if (frmHistory* window = frmHistory::instance())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void listsTheDrawnSuppliersOverTheDisabledHistory() {
        HistoryFixture f;
        addDrawnProject(f);
        f.main.data.db().execute("UPDATE Supplier SET Email = 'hx@paper.cn' WHERE ID = 1");
        f.main.data.db().execute("UPDATE Supplier SET Email = '  ' WHERE ID = 2");
        frmConfirmSupplier* window = openConfirmation(f);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The history window stays disabled while the confirmation is open and is enabled again on
        // close.
        QVERIFY(!frmHistory::instance()->isEnabled());
        QCOMPARE(window->windowTitle(), QStringLiteral("供应商确认"));

        ListView* list = control<ListView>(window, "lstView");
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        QCOMPARE(names, (QStringList{"华信纸业", "晨光文具", "得力文具", "联想电脑"}));
        QCOMPARE(ticks(window), (QList<bool>{true, true, false, false}));
        const int reRnd = list->columnOfKey("reRndTime");
        // The condition id sits in the last header column, so its index is the header count minus
        // one.
        const int condition = list->columnCountOfHeaders() - 1;
        QCOMPARE(list->topLevelItem(0)->text(reRnd), QString());
        QCOMPARE(list->topLevelItem(3)->text(reRnd), QStringLiteral("2024-02-01 10:00:00"));
        // The time of a supplementary draw shows whole.
        QVERIFY(list->columnWidth(reRnd) > list->fontMetrics().horizontalAdvance("2024-02-01 10:00:00"));
        QCOMPARE(list->topLevelItem(2)->text(condition), QString::number(m_firstDraw));
        QCOMPARE(list->topLevelItem(3)->text(condition), QString::number(m_secondDraw));
        // The user's supplier columns come first, the draw's two stay last.
        QCOMPARE(list->displayPosition(condition), condition + 1);
        QCOMPARE(list->topLevelItem(1)->text(list->columnOfKey("smallClass")), QStringLiteral("文具"));

        QCOMPARE(control<QLabel>(window, "lblCaption")->text(), QStringLiteral("办公楼维修 (A1)"));
        QCOMPARE(control<QLabel>(window, "lbl1")->text(), QStringLiteral(" 共 4 个供应商"));
        QCOMPARE(control<QLabel>(window, "lblInfo")->text(),
                 QStringLiteral(
                     "  评标地点: 会议室   评标时间: 2024-05-01 09:30:00   抽签时间: 2024-01-01 08:01:00"));
        QCOMPARE(window->strAddress, QStringLiteral("华信纸业<hx@paper.cn>;"));
        QCOMPARE(window->strAddress2, QStringLiteral("hx@paper.cn;"));
        QCOMPARE(window->strName, QStringLiteral("晨光文具;得力文具;联想电脑;"));
        // currItem counts rows from 1: the first row, highlighted on open, gives 1.
        QCOMPARE(window->currItem, 1);
        QVERIFY(list->topLevelItem(0)->isSelected());
        QVERIFY(window->button(Command::Save)->isEnabled());

        // Closing without Save stores nothing and gives the history window back.
        setTicks(window, {false, false, true, true});
        window->close();
        QVERIFY(frmHistory::instance()->isEnabled());
        QCOMPARE(stored(), (QList<bool>{true, true, false, false}));
        QVERIFY(f.main.boxes.shown().isEmpty());
    }

    void savedTicksAreThereWhenReopened() {
        HistoryFixture f;
        addDrawnProject(f);
        frmConfirmSupplier* window = openConfirmation(f);
        setTicks(window, {false, true, true, false});
        // Save closes the window; QTRY waits because the instance only disappears once the
        // deferred deletion has run.
        window->Save();
        QTRY_VERIFY(!frmConfirmSupplier::instance());
        QCOMPARE(stored(), (QList<bool>{false, true, true, false}));
        QVERIFY(frmHistory::instance()->isEnabled());

        // Reopened through the same history window, the list reads its ticks again from P_S.
        window = openConfirmation(f);
        QCOMPARE(ticks(window), (QList<bool>{false, true, true, false}));
        QVERIFY(f.main.boxes.shown().isEmpty());
    }

    // Both rows end archived: one before the window opens, with Save disabled from the start, and
    // one after it opens, with Save enabled until the attempt.
    void anArchivedProjectKeepsItsTicks_data() {
        QTest::addColumn<bool>("archivedWhenOpened");
        QTest::newRow("archived before opening") << true;
        QTest::newRow("archived by another copy while open") << false;
    }
    void anArchivedProjectKeepsItsTicks() {
        QFETCH(bool, archivedWhenOpened);
        HistoryFixture f;
        addDrawnProject(f);
        if (archivedWhenOpened)
            f.main.data.db().execute("UPDATE Project SET Confirm = 1");
        frmConfirmSupplier* window = openConfirmation(f);
        QCOMPARE(window->button(Command::Save)->isEnabled(), !archivedWhenOpened);
        // In the second data row this update plays the part of another copy archiving the project
        // while the window is open.
        f.main.data.db().execute("UPDATE Project SET Confirm = 1");
        setTicks(window, {false, false, true, true});
        // Ctrl+S on the list tries the save. The window stays open and Save ends up disabled, and
        // only the case that still had Save enabled shows the archive message.
        QTest::keyClick(control<ListView>(window, "lstView"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stored(), (QList<bool>{true, true, false, false}));
        QCOMPARE(frmConfirmSupplier::instance(), window);
        QVERIFY(!window->button(Command::Save)->isEnabled());
        QCOMPARE(f.main.boxes.texts(), archivedWhenOpened
                                           ? QStringList()
                                           : QStringList{"项目已经归档，不能再保存供应商的确认信息！"});
        // The history list shows it archived and waits for this window still.
        QVERIFY(!frmHistory::instance()->isEnabled());
        QCOMPARE(ListSteps::cellText(HistoryFixture::list(frmHistory::instance()), 1, 2),
                 QStringLiteral("是"));

        // The ticks stay as shown: no way of the user's changes them, so nothing looks saved that was not.
        const QList<bool> shownTicks = ticks(window);
        QVERIFY(!(control<ListView>(window, "lstView")->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!control<QCheckBox>(window, "chkAll")->isEnabled());
        QVERIFY(!window->button(Command::Select)->isEnabled());
        QVERIFY(!window->button(Command::SelectNot)->isEnabled());
        // Each of these would otherwise change ticks: Enter reverses the current row's tick, and
        // Select and SelectNot tick or untick the selected rows, as selectionTicksAndChkAll shows.
        window->selectRow(1);
        QTest::keyClick(control<ListView>(window, "lstView"), Qt::Key_Return);
        control<ListView>(window, "lstView")->selectAll();
        window->Toolbar1_ButtonClick(Command::Select);
        window->Toolbar1_ButtonClick(Command::SelectNot);
        QCOMPARE(ticks(window), shownTicks);
    }

    void aFailedSaveStoresNothing() {
        HistoryFixture f;
        addDrawnProject(f);
        frmConfirmSupplier* window = openConfirmation(f);
        // The trigger aborts only the update for supplier 3. Rows 1 and 2 are changed too, yet
        // stored still reads {true, true, false, false}, so none of the save's changes remains.
        f.main.data.db().execute("CREATE TRIGGER failing BEFORE UPDATE ON P_S WHEN NEW.Supplier = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        setTicks(window, {false, false, true, true});
        // No is queued as the answer to the error box the failed save shows, so that modal box
        // returns without user input.
        f.main.boxes.queueAnswer(QMessageBox::No);
        window->Save();
        QVERIFY(f.main.boxes.texts().value(0).startsWith("错误位置:确认供应商--保存"));
        QCOMPARE(stored(), (QList<bool>{true, true, false, false}));
        QCOMPARE(frmConfirmSupplier::instance(), window);
        // After the failure the window is usable again, the progress bar is hidden and the user's
        // ticks stay, so the save can be tried once more.
        QVERIFY(window->isEnabled());
        QVERIFY(control<QProgressBar>(window, "ProgressBar")->isHidden());
        QCOMPARE(ticks(window), (QList<bool>{false, false, true, true}));
    }

    // View, Print and the condition act on the highlighted row, and only while it is the one selected row.
    void rowCommandsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1; 0: none
        QTest::addColumn<bool>("enabled");
        // Opening leaves the first row highlighted, so the row commands start enabled.
        QTest::newRow("open") << "open" << 1 << true;
        QTest::newRow("click") << "click" << 3 << true;
        QTest::newRow("keyboard move") << "key" << 4 << true;
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0 << false;
        QTest::newRow("Ctrl+A selects several") << "select all" << 1 << false;
    }
    void rowCommandsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        QFETCH(bool, enabled);
        HistoryFixture f;
        addDrawnProject(f);
        qint64 viewed = 0;
        frmMain::registerSupplierAction(frmMain::SupplierCommand::View,
                                        [&viewed](frmMain*, qint64 id, SteppedList::Kind) { viewed = id; });
        const auto restore = qScopeGuard([] { MainWindowFixture::registerAllWindows(); });
        frmConfirmSupplier* window = openConfirmation(f);
        ListView* list = control<ListView>(window, "lstView");
        // performCommonStep handles the steps shared with other lists and returns false for any
        // other step; "select all" is done here.
        if (ListSteps::performCommonStep(list, step)) {
            // opened, clicked, moved by key or Ctrl-clicked off
        } else if (step == u"select all") {
            ListSteps::pressKey(list, Qt::Key_A, Qt::ControlModifier);
        }
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        // currItem follows the highlighted row number and is 0 when no row is highlighted.
        QCOMPARE(window->currItem, qint64(highlighted));
        for (Command command : {Command::View, Command::Print, Command::Condition})
            QVERIFY2(window->button(command)->isEnabled() == enabled,
                     qPrintable(window->button(command)->objectName()));
        // The shortcut menu entries numbered 3 to 5 must be enabled exactly when the three row
        // commands are.
        for (const char* item : {"m_confirmSupplier(3)", "m_confirmSupplier(4)", "m_confirmSupplier(5)"})
            QVERIFY2(frmShortCut::instance().item(QString::fromLatin1(item))->isEnabled() == enabled, item);
        // The expected id is the SupplierIdRole data of the highlighted row, or 0 when there is
        // none, so with nothing highlighted the View action must not be called.
        window->Toolbar1_ButtonClick(Command::View);
        const QTreeWidgetItem* item = HighlightedRow::item(list);
        QCOMPARE(viewed, item ? item->data(0, frmConfirmSupplier::SupplierIdRole).toLongLong() : 0);
    }

    void selectionTicksAndChkAll() {
        HistoryFixture f;
        addDrawnProject(f);
        frmConfirmSupplier* window = openConfirmation(f);
        QTest::keyClick(control<ListView>(window, "lstView"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(control<ListView>(window, "lstView")->selectedItems().size(), 4);
        // Several rows selected: the row commands have no one row to act on.
        QVERIFY(!window->button(Command::View)->isEnabled());
        QCOMPARE(ticks(window), (QList<bool>{true, true, false, false}));
        // Select ticks every selected row; with all four selected, every tick turns on, and
        // SelectNot then turns them all off.
        window->Toolbar1_ButtonClick(Command::Select);
        QCOMPARE(ticks(window), (QList<bool>{true, true, true, true}));
        window->Toolbar1_ButtonClick(Command::SelectNot);
        QCOMPARE(ticks(window), (QList<bool>{false, false, false, false}));
        // Enter reverses the tick of the current row.
        QTest::keyClick(control<ListView>(window, "lstView"), Qt::Key_Return);
        QCOMPARE(ticks(window), (QList<bool>{true, false, false, false}));
        // Clicking chkAll ticks every row. Unticking one row afterwards leaves chkAll checked: the
        // box does not follow the rows' ticks.
        control<QCheckBox>(window, "chkAll")->click();
        QCOMPARE(ticks(window), (QList<bool>{true, true, true, true}));
        control<ListView>(window, "lstView")->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        QVERIFY(control<QCheckBox>(window, "chkAll")->isChecked());
    }

    void conditionViewerStepsThroughTheList() {
        HistoryFixture f;
        addDrawnProject(f);
        frmConfirmSupplier* window = openConfirmation(f);
        // The viewer opens on the current row, row 1, which shows the first draw, so Previous
        // starts disabled.
        window->Toolbar1_ButtonClick(Command::Condition);
        frmConfirmSupplierCondition* viewer = window->conditionViewer();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(window->showCondition);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("抽签条件"));
        QCOMPARE(control<QLineEdit>(viewer, "txt0")->text(), QString::number(m_firstDraw));
        QCOMPARE(control<QPlainTextEdit>(viewer, "txt1")->toPlainText(),
                 QStringLiteral("【符合】\n类别: 文具"));
        QVERIFY(!viewer->button(ViewerCommand::Previous)->isEnabled());
        QVERIFY(viewer->button(ViewerCommand::Next)->isEnabled());
        // While the viewer is open the list allows one selected row, so each step moves the
        // selection; closing the viewer brings back extended selection, as checked below.
        QCOMPARE(control<ListView>(window, "lstView")->selectionMode(), QAbstractItemView::SingleSelection);

        // Three Next steps from row 1 reach row 4, and oldItem keeps the row left last, 3.
        for (int i = 0; i < 3; ++i)
            viewer->Toolbar1_ButtonClick(ViewerCommand::Next);
        QCOMPARE(window->currItem, 4);
        QCOMPARE(window->oldItem, 3);
        QCOMPARE(control<ListView>(window, "lstView")->selectedItems(),
                 QList<QTreeWidgetItem*>{control<ListView>(window, "lstView")->topLevelItem(3)});
        QCOMPARE(control<QLineEdit>(viewer, "txt0")->text(), QString::number(m_secondDraw));
        QCOMPARE(control<QPlainTextEdit>(viewer, "txt1")->toPlainText(), QStringLiteral("【符合】补抽"));
        QVERIFY(viewer->button(ViewerCommand::Previous)->isEnabled());
        QVERIFY(!viewer->button(ViewerCommand::Next)->isEnabled());
        // Next at the last row does nothing, and currItem stays 4.
        viewer->Toolbar1_ButtonClick(ViewerCommand::Next);
        QCOMPARE(window->currItem, 4);

        viewer->Toolbar1_ButtonClick(ViewerCommand::Previous);
        QCOMPARE(window->currItem, 3);
        QCOMPARE(control<QLineEdit>(viewer, "txt0")->text(), QString::number(m_firstDraw));

        // Escape hides the viewer and clears showCondition, which ends the single-selection mode.
        QTest::keyClick(viewer, Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        QVERIFY(!window->showCondition);
        QCOMPARE(control<ListView>(window, "lstView")->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(f.main.boxes.shown().isEmpty());
    }

    void conditionCellWithoutACondition_data() {
        // Each value fails in its own way: no text, text that is not a number, and a number with
        // no rndCondition row.
        QTest::addColumn<QString>("cell");
        QTest::newRow("empty") << "";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("no such row") << "9999";
    }
    void conditionCellWithoutACondition() {
        QFETCH(QString, cell);
        HistoryFixture f;
        addDrawnProject(f);
        frmConfirmSupplier* window = openConfirmation(f);
        control<ListView>(window, "lstView")
            ->topLevelItem(0)
            ->setText(control<ListView>(window, "lstView")->columnCountOfHeaders() - 1, cell);
        // Row 0 is the current row after opening, so viewCondition reads the cell just
        // overwritten.
        window->viewCondition();
        QCOMPARE(f.main.boxes.texts(), QStringList{"没有找到该条件！"});
        QCOMPARE(f.main.boxes.shown().first().icon, MessageBox::Icon::Warning);
        QVERIFY(!window->showCondition);
        QVERIFY(!window->conditionViewer() || !window->conditionViewer()->isVisible());
    }

    void geometryIsKeptWhenClosedMaximized() {
        HistoryFixture f;
        addDrawnProject(f);
        // The stored size shows on screen as a fifteenth of each value: 9000 becomes 600 and 6000
        // becomes 400.
        f.main.data.settings.ConfirmWidth = 9000;
        f.main.data.settings.ConfirmHeight = 6000;
        f.main.data.settings.ConfirmLeft = 1500;
        f.main.data.settings.ConfirmTop = 1500;
        frmConfirmSupplier* window = openConfirmation(f);
        QCOMPARE(window->size(), QSize(600, 400));
        window->showMaximized();
        window->close();
        // Closing maximized stores ConfirmWS as 1 but keeps the width at 9000, so the normal size
        // is kept rather than the maximized one.
        QCOMPARE(f.main.data.settings.ConfirmWS, qint16(1));
        QCOMPARE(f.main.data.settings.ConfirmWidth, 9000);

        // Reopened from the history window, the window comes back maximized from ConfirmWS.
        frmHistory::instance()->m_Confirm_Supplier_Click();
        QVERIFY(frmConfirmSupplier::instance()->isMaximized());
    }
};

QTEST_MAIN(tst_Confirm)
#include "tst_confirm.moc"
