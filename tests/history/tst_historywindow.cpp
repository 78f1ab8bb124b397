/*
 * Qt Test cases for the history window as a whole: opening it from the main window as a single
 * instance, storing its geometry, the rows-per-page preset, the search bar toggle, the rules that
 * enable its commands, how the highlighted row drives those commands, the junior-operator limits,
 * the Return-key setting, the export hand-off and closing with Escape. Each test opens the window
 * through a HistoryFixture, acts through ListSteps helpers or window commands, and reads command
 * states through enabled(). Command handlers registered with frmHistory::registerCommand outlive a
 * test, so tests that replace them put back no-op or default handlers.
 */
#include "Controls.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "HistoryFixture.h"
#include "ListSteps.h"
#include "TestDataFile.h"
#include "frmOutData.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class tst_HistoryWindow : public QObject {
    Q_OBJECT

    static void click(frmHistory* window, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Modifiers are passed through so that a Ctrl-click adds a row to the selection or takes
        // one off.
        ListSteps::clickRow(HistoryFixture::list(window), row, modifiers);
    }
    // Reads the single open frmHistory instance, so a history window must be open when this is
    // called.
    static bool enabled(const char* name) {
        const QString item = QString::fromLatin1(name);
        // m_History(n) items belong to the shortcut menu held by frmShortCut, not to the window's
        // own commands.
        if (item.startsWith(u"m_History("))
            return frmShortCut::instance().item(item)->isEnabled();
        return frmHistory::instance()->command(item)->isEnabled();
    }

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }

    void opensOverTheMainWindowAndEnablesItWhenClosed() {
        HistoryFixture f;
        f.addProjects(2);
        QAction* menuItem = f.main.window->command(frmMain::Command::History);
        QVERIFY(menuItem->isEnabled());
        menuItem->trigger();
        frmHistory* window = frmHistory::instance();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("历史抽签"));
        // The main window stays disabled while the history window is open, and is enabled again
        // when it closes.
        QVERIFY(!f.main.window->isEnabled());
        QVERIFY(window->isEnabled());
        menuItem->trigger(); // an open window comes to the front, no second one
        QCOMPARE(frmHistory::instance(), window);
        // Counts the top-level widgets named frmHistory to prove that the second trigger made no
        // new window.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return w->objectName() == u"frmHistory"; }),
                 1);
        // The new project is the first row, current and selected.
        QCOMPARE(window->currItem, 1);
        QCOMPARE(window->currentProjectNumber(), QStringLiteral("P2"));
        window->command("m_Exit")->trigger();
        // The instance is cleared after the window closes, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(!frmHistory::instance());
        QVERIFY(f.main.window->isEnabled());
    }

    void geometryIsRestoredAndStored() {
        // Stored measures are 15 units per pixel: 12000 / 15 = 800, 7500 / 15 = 500, 1500 / 15 =
        // 100 and 750 / 15 = 50.
        HistoryFixture f;
        f.main.data.settings.HistoryWS = 0;
        f.main.data.settings.HistoryWidth = 12000;
        f.main.data.settings.HistoryHeight = 7500;
        f.main.data.settings.HistoryLeft = 1500;
        f.main.data.settings.HistoryTop = 750;
        frmHistory* window = f.open();
        // The stored place is the client area's, whatever frame the window manager adds.
        QCOMPARE(window->size(), QSize(800, 500));
        QCOMPARE(window->geometry().topLeft(), QPoint(100, 50));
        window->setGeometry(120, 60, 900, 560);
        window->close();
        QTRY_VERIFY(!frmHistory::instance());
        // The new geometry is stored back at 15 units per pixel: 900 * 15 = 13500, 560 * 15 =
        // 8400, 120 * 15 = 1800 and 60 * 15 = 900.
        QCOMPARE(f.main.data.settings.HistoryWidth, 13500);
        QCOMPARE(f.main.data.settings.HistoryHeight, 8400);
        QCOMPARE(f.main.data.settings.HistoryLeft, 1800);
        QCOMPARE(f.main.data.settings.HistoryTop, 900);
        QCOMPARE(f.main.data.settings.HistoryWS, 0);

        // A left below 1 centres the window at the stored size.
        f.main.data.settings.HistoryLeft = 0;
        f.main.data.settings.HistoryTop = 500;
        window = f.open();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The centred window has the 900 x 560 size stored at the last close.
        QCOMPARE(window->pos(), QPoint((screen.width() - 900) / 2, (screen.height() - 560) / 2));
        window->close();
        QTRY_VERIFY(!frmHistory::instance());

        // Maximized: opens maximized; closing maximized keeps the stored measures.
        f.main.data.settings.HistoryWS = 1;
        window = f.open();
        QVERIFY(window->isMaximized());
        window->close();
        QTRY_VERIFY(!frmHistory::instance());
        QCOMPARE(f.main.data.settings.HistoryWS, 1);
        // Closing while maximized keeps the width of 13500 stored before and does not store the
        // maximized size.
        QCOMPARE(f.main.data.settings.HistoryWidth, 13500);
    }

    void rowsPerPagePreset_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << 30000 << "显示全部";
        QTest::newRow("25") << 25 << "25";
        // A stored 0 is shown as 30 and is written back as 30, as the last check of the test
        // expects.
        QTest::newRow("0 pages by 30") << 0 << "30";
    }
    void rowsPerPagePreset() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        HistoryFixture f;
        f.main.data.settings.perPageHistory = stored;
        frmHistory* window = f.open();
        QCOMPARE(control<QComboBox>(window, "comPerPage")->currentText(), shown);
        QCOMPARE(f.main.data.settings.perPageHistory, stored == 0 ? 30 : stored);
    }

    // The toolbar button and the menu command stay checked together, and the bar's visibility and
    // the stored setting follow whichever one is triggered.
    void searchBarFollowsTheButton() {
        HistoryFixture f;
        f.main.data.settings.showHistorySearch = false;
        frmHistory* window = f.open();
        QVERIFY(!control<QWidget>(window, "picSearch")->isVisible());
        QVERIFY(!window->command("tb:Search")->isChecked());
        QVERIFY(!window->command("m_ShowSearch")->isChecked());
        window->command("tb:Search")->trigger();
        QVERIFY(control<QWidget>(window, "picSearch")->isVisible());
        QVERIFY(window->command("m_ShowSearch")->isChecked());
        QVERIFY(f.main.data.settings.showHistorySearch);
        window->command("m_ShowSearch")->trigger();
        QVERIFY(!control<QWidget>(window, "picSearch")->isVisible());
        QVERIFY(!window->command("tb:Search")->isChecked());
        QVERIFY(!f.main.data.settings.showHistorySearch);
    }

    // Commands of parts not built yet stay disabled until they register.
    void enablingRules() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        f.addProject("B2", "电脑采购", true);
        frmHistory* window = f.open();
        // Right after opening: row 1 is highlighted and the per-project commands act on it.
        QVERIFY(ListSteps::isRowSelected(HistoryFixture::list(window), 1));
        // The memo command is usable right after opening, without any click.
        QVERIFY(enabled("m_Memo"));
        // The project exporter registers with the history windows.
        QVERIFY(enabled("m_OutData") && enabled("tb:outData"));
        QVERIFY(enabled("m_SelCol") && enabled("m_Exit") && enabled("m_Page(6)"));

        click(window, 1); // B2, archived
        QVERIFY(enabled("m_Memo") && enabled("tb:Memo") && enabled("m_History(4)"));
        QVERIFY(!enabled("m_Modify")); // archived

        // Registering handlers for Modify, Report and Remove makes those commands available. The
        // next click re-evaluates them against the archived row.
        int modified = 0;
        frmHistory::registerCommand(frmHistory::ProjectCommand::Modify,
                                    [&modified](frmHistory*) { ++modified; });
        frmHistory::registerCommand(frmHistory::ProjectCommand::Report, [](frmHistory*) {});
        frmHistory::registerCommand(frmHistory::ProjectCommand::Remove, [](frmHistory*) {});
        click(window, 1);
        // On the archived B2, Modify and the toolbar Report stay off, while the menu Report,
        // m_History(6) and Remove are on.
        QVERIFY(!enabled("m_Modify") && !enabled("tb:Modify") && !enabled("tb:Report"));
        QVERIFY(enabled("m_Report") && enabled("m_History(6)") && enabled("m_Remove"));
        click(window, 2); // A1, open
        QVERIFY(enabled("m_Modify") && enabled("tb:Report"));
        // Triggering the toolbar Modify runs the registered handler exactly once.
        window->command("tb:Modify")->trigger();
        QCOMPARE(modified, 1);
        // Replaces the counting handler with a no-op, so later tests never call a handler that
        // refers to this test's local counter.
        frmHistory::registerCommand(frmHistory::ProjectCommand::Modify, [](frmHistory*) {});

        // A second row by Ctrl-click: the selection commands go, the archive ones follow the clicked row.
        click(window, 1, Qt::ControlModifier);
        QCOMPARE(ListSteps::selectedRowCount(HistoryFixture::list(window)), 2);
        QVERIFY(!enabled("m_Memo") && !enabled("m_Report") && !enabled("m_Remove"));
        QVERIFY(!enabled("m_Modify")); // B2 is archived
        // Taking the clicked row off leaves the focus on a row that is not selected:
        // no row is highlighted, and the commands wait for a click.
        click(window, 2, Qt::ControlModifier);
        QCOMPARE(ListSteps::selectedRowCount(HistoryFixture::list(window)), 1);
        QVERIFY(!enabled("m_Memo"));
        // A plain click highlights a row again and brings the commands back.
        click(window, 1);
        QVERIFY(enabled("m_Memo"));
    }

    // After each step the commands act on the highlighted row, and only while one is highlighted.
    void commandsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1 after the step; 0: none
        QTest::addColumn<int>("page");
        QTest::newRow("open") << "open" << 1 << 1;
        QTest::newRow("click") << "click" << 3 << 1;
        QTest::newRow("keyboard move") << "key" << 4 << 1;
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0 << 1;
        QTest::newRow("reload") << "reload" << 3 << 1;
        QTest::newRow("removal of the first row") << "remove first" << 1 << 1;
        QTest::newRow("removal of the third row") << "remove third" << 2 << 1;
        QTest::newRow("page change") << "page" << 3 << 2;
        QTest::newRow("column change") << "columns" << 3 << 1;
    }
    // 20 projects at 15 per page give two pages. Each row starts from the same list and checks
    // that the highlight, currItem, the selection and every per-project command agree after the
    // step.
    void commandsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        QFETCH(int, page);
        // Handlers are reset to the defaults before the test, and the scope guard resets them
        // again when the test leaves, even if it fails.
        registerHistoryWindows();
        const auto restore = qScopeGuard([] { registerHistoryWindows(); });
        QString modified;
        frmHistory::registerCommand(frmHistory::ProjectCommand::Modify, [&modified](frmHistory* window) {
            modified = window->currentProjectNumber();
        });
        HistoryFixture f;
        f.main.data.settings.perPageHistory = 15;
        f.addProjects(20); // page 1: P20 down to P6; page 2: P5 down to P1
        frmHistory* window = f.open();
        RowListView* list = HistoryFixture::list(window);
        // performCommonStep handles open, click, key and ctrl-click, and returns true for them;
        // the other steps are handled below.
        if (ListSteps::performCommonStep(list, step)) {
            // opened, clicked, moved by key or Ctrl-clicked off
        } else if (step == u"reload") {
            ListSteps::clickRow(list, 3);
            // Reloading the current page keeps row 3 highlighted.
            window->showListAt(window->currPage);
        } else if (step.startsWith(u"remove")) {
            ListSteps::clickRow(list, step == u"remove first" ? 1 : 3);
            // The Yes answer is queued before the trigger, because the confirmation box takes it
            // while the command runs.
            f.main.boxes.queueAnswer(QMessageBox::Yes);
            window->command("m_Remove")->trigger();
            // The removed row is dropped from the page, which is not refilled from page 2, so 14
            // rows remain. The highlight stays on row 1 after removing the first row and moves up
            // to row 2 after removing the third.
            QCOMPARE(ListSteps::rowCount(list), 14);
        } else if (step == u"page") {
            ListSteps::clickRow(list, 3);
            // The next page keeps the row index, so row 3 is highlighted on page 2.
            window->command("tb:Next")->trigger();
        } else if (step == u"columns") {
            ListSteps::clickRow(list, 3);
            // The chooser is told to accept before the trigger that opens it.
            ListSteps::acceptNextColumnChooser();
            window->command("tb:SelCol")->trigger();
        }
        QCOMPARE(window->currPage, qint64(page));
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        QCOMPARE(window->currItem, qint64(highlighted));
        // With no highlighted row the index is invalid, and its data reads as an empty string.
        const QModelIndex row = HighlightedRow::of(list)->index();
        QCOMPARE(row.isValid(), highlighted > 0);
        QCOMPARE(window->currentProjectNumber(), row.data(frmHistory::ProjectNumberRole).toString());
        // No row looks selected that the commands do not act on.
        QCOMPARE(ListSteps::selectedRowCount(list), highlighted > 0 ? 1 : 0);
        // Every per-project command, in the menus, on the toolbar and in the shortcut menu, is on
        // exactly when a row is highlighted.
        for (const char* name :
             {"m_Confirm_Supplier", "m_Re_Supplier", "m_Report", "m_Modify", "m_Memo", "m_Confirm_Project",
              "m_Remove", "tb:Confirm_Supplier", "tb:Modify", "tb:Rnd", "tb:Report", "tb:Memo",
              "tb:Confirm_Project", "m_History(2)", "m_History(4)", "m_History(6)"})
            QVERIFY2(enabled(name) == (highlighted > 0), name);
        // With no highlight the command is disabled and does nothing, so modified stays empty and
        // still equals the empty text of the invalid row.
        window->command("tb:Modify")->trigger();
        QCOMPARE(modified, row.data().toString());
        window->close();
    }

    void juniorOperatorCannotRemove() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修", false, QStringLiteral("张三"));
        HistoryFixture::becomeUser(QStringLiteral("张三"), JuniorOperator);
        // The handler fails the test if it is ever called, so the Delete key below must not reach
        // it.
        frmHistory::registerCommand(frmHistory::ProjectCommand::Remove,
                                    [](frmHistory*) { QFAIL("a junior operator removed a project"); });
        frmHistory* window = f.open();
        click(window, 1);
        QVERIFY(enabled("m_Memo"));
        QVERIFY(!enabled("m_Remove"));
        QTest::keyClick(HistoryFixture::list(window), Qt::Key_Delete);
    }

    void doubleClickFollowsTheSetting() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        frmHistory* window = f.open();
        // The setting is read when the key is pressed, not when the window opens. Value 3 makes
        // Return do nothing, with no dialog and no message box.
        f.main.data.settings.hisDblClick = 3;
        QTest::keyClick(HistoryFixture::list(window), Qt::Key_Return);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.main.boxes.shown().isEmpty());
        // Value 2 makes Return open the memo dialog for the current row.
        f.main.data.settings.hisDblClick = 2;
        QTest::keyClick(HistoryFixture::list(window), Qt::Key_Return);
        QTRY_VERIFY(window->findChild<QDialog*>(QStringLiteral("frmHistoryMemo")));
    }

    void exportHandOff() {
        HistoryFixture f;
        f.addProjects(3);
        qint64 exported = 0;
        QStringList labels;
        int topic = 0;
        // The exporter records how many rows the dialog's list source yields, its three label
        // lines and its help topic, then reports success.
        frmOutData::registerExporter(frmOutData::List::Project, [&](frmOutData* dialog) {
            exported = qint64(dialog->listSource().rowIds(f.main.data.db()).size());
            for (int line = 0; line < 3; ++line)
                labels << control<QLabel>(dialog, QStringLiteral("lblU(%1)").arg(line))->text();
            topic = Help::topicOf(dialog);
            return true;
        });
        frmHistory* window = f.open();
        QVERIFY(enabled("m_OutData") && enabled("tb:outData"));
        // Queued before the trigger, so the click on OK runs while the dialog is shown and
        // waiting.
        QTimer::singleShot(
            0, [] { control<QPushButton>(frmOutData::instance(), QStringLiteral("cmdOK"))->click(); });
        window->command("tb:outData")->trigger();
        // The second line names the size of the current search result, 3.
        QCOMPARE(labels, (QStringList{"导出项目信息至Excel中。", "导出范围为当前搜索结果，共3个。", ""}));
        QCOMPARE(topic, 10);
        QCOMPARE(exported, 3);
    }

    void escapeInTheListCloses() {
        HistoryFixture f;
        frmHistory* window = f.open();
        // No projects: the Escape key closes the window from the list even when it is empty.
        QCOMPARE(window->statusText(2), QStringLiteral("共 0 个"));
        QTest::keyClick(HistoryFixture::list(window), Qt::Key_Escape);
        QTRY_VERIFY(!frmHistory::instance());
        QVERIFY(f.main.window->isEnabled());
    }
};

QTEST_MAIN(tst_HistoryWindow)
#include "tst_historywindow.moc"
