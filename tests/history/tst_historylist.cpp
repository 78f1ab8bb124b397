/*
 * Qt Test cases that drive the history list window through its widgets and commands: paging, the
 * rows-per-page box, the archive filters, cell texts, quick search, the junior-operator
 * restriction and the page-number prompt. Each test builds a HistoryFixture, adds projects, opens
 * the window through the fixture, acts on controls found by object name through the static
 * helpers, then compares the listed project numbers, status texts and command states. Rows are
 * listed newest first, so the project added last is row 1. initTestCase must register the windows
 * before any fixture opens one. Each _data method adds columns that its test fetches by the same
 * names and types.
 */
#include "Controls.h"
#include "HistoryFixture.h"
#include "InputDialogs.h"
#include "TestDataFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_HistoryList : public QObject {
    Q_OBJECT

    static RowListView* lstView(const QObject* window) { return control<RowListView>(window, "lstView"); }

    // Sets the index and then emits activated by hand, because setCurrentIndex alone never emits
    // activated and the window reacts to activated as it would to a user's pick. A text not in the
    // box gives findText -1, which clears the selection.
    static void chooseRowsPerPage(frmHistory* window, const QString& text) {
        const int item = control<QComboBox>(window, "comPerPage")->findText(text);
        control<QComboBox>(window, "comPerPage")->setCurrentIndex(item);
        emit control<QComboBox>(window, "comPerPage")->activated(item);
    }
    // Emits activated by hand after setCurrentIndex, for the same reason as chooseRowsPerPage.
    static void chooseFilter(frmHistory* window, int index) {
        control<QComboBox>(window, "comSelect")->setCurrentIndex(index);
        emit control<QComboBox>(window, "comSelect")->activated(index);
    }
    // Triggers each menu action whose object name equals the column key. A key with no action
    // triggers nothing, which leaves the field unchanged.
    static void chooseField(frmHistory* window, const QString& column) {
        for (QAction* item : control<QToolButton>(window, "toolbarSearch")->menu()->actions())
            if (item->objectName() == column)
                item->trigger();
    }
    // Types the word and clicks the button, so the search runs along the same path as a user's
    // click.
    static void search(frmHistory* window, const QString& word) {
        control<QLineEdit>(window, "txtKeyWord")->setText(word);
        control<QPushButton>(window, "cmdSearch")->click();
    }
    // Each flag is true only when the menu command and its toolbar twin are both enabled.
    struct Paging {
        bool previous, first, next, last;
    };
    // Pairs m_Page(0) with Previous, m_Page(3) with First, m_Page(1) with Next and m_Page(4) with
    // Last. The same indices are passed to m_Page_Click in the tests below.
    static Paging paging(frmHistory* window) {
        return {window->command("m_Page(0)")->isEnabled() && window->command("tb:Previous")->isEnabled(),
                window->command("m_Page(3)")->isEnabled() && window->command("tbm:First")->isEnabled(),
                window->command("m_Page(1)")->isEnabled() && window->command("tb:Next")->isEnabled(),
                window->command("m_Page(4)")->isEnabled() && window->command("tbm:Last")->isEnabled()};
    }

private slots:
    // Registration must come first, or the fixture cannot open the history window.
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }

    // The test sets 15 rows per page. A page count is therefore ceil(projects / 15), and page p
    // lists the rows from (p-1)*15+1 onward, counted from the newest project.
    void pages_data() {
        QTest::addColumn<int>("projects");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("shownPage");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QList<bool>>("commands"); // previous, first, next, last
        // With no projects the labels read page 0 of 0, although pageCount itself stays 1, as
        // checked at the end of pages().
        QTest::newRow("none") << 0 << qint64(1) << qint64(1) << QStringList{} << "共 0 个"
                              << "第0页 | 共0页" << QList<bool>{false, false, false, false};
        QStringList fifteen;
        // Builds P15 down to P1, the order in which 15 projects are listed, newest first.
        for (int i = 15; i >= 1; --i)
            fifteen << QStringLiteral("P%1").arg(i);
        QTest::newRow("exactly one page") << 15 << qint64(1) << qint64(1) << fifteen << "共15个"
                                          << "第1页 | 共1页" << QList<bool>{false, false, false, false};
        // With 16 projects page 1 shows P16 to P2. P16 is put in front, and P1 is dropped because
        // it moves to page 2.
        QStringList newest = fifteen;
        newest.prepend(QStringLiteral("P16"));
        newest.removeLast();
        QTest::newRow("one more: newest first") << 16 << qint64(1) << qint64(1) << newest << "共16个"
                                                << "第1页 | 共2页" << QList<bool>{false, false, true, true};
        QTest::newRow("one more: oldest alone on page 2")
            << 16 << qint64(2) << qint64(2) << QStringList{"P1"} << "共16个"
            << "第2页 | 共2页" << QList<bool>{true, true, false, false};
        // Asking for page 9 of 2 shows the last page. The shown page (2) differs from the
        // requested one (9).
        QTest::newRow("beyond the last page") << 16 << qint64(9) << qint64(2) << QStringList{"P1"} << "共16个"
                                              << "第2页 | 共2页" << QList<bool>{true, true, false, false};
        // 40 projects at 15 per page give 3 pages. Page 2 skips P40 to P26 and lists the next 15,
        // P25 to P11.
        QTest::newRow("middle page") << 40 << qint64(2) << qint64(2)
                                     << QStringList{"P25", "P24", "P23", "P22", "P21", "P20", "P19", "P18",
                                                    "P17", "P16", "P15", "P14", "P13", "P12", "P11"}
                                     << "共40个"
                                     << "第2页 | 共3页" << QList<bool>{true, true, true, true};
        // The last page holds what remains after two full pages: 40 - 30 = 10 rows, P10 to P1.
        QTest::newRow("last page, read from the oldest end")
            << 40 << qint64(3) << qint64(3)
            << QStringList{"P10", "P9", "P8", "P7", "P6", "P5", "P4", "P3", "P2", "P1"} << "共40个"
            << "第3页 | 共3页" << QList<bool>{true, true, false, false};
    }
    void pages() {
        QFETCH(int, projects);
        QFETCH(qint64, page);
        QFETCH(qint64, shownPage);
        QFETCH(QStringList, rows);
        QFETCH(QString, count);
        QFETCH(QString, pages);
        QFETCH(QList<bool>, commands);
        HistoryFixture f;
        f.addProjects(projects);
        f.main.data.settings.perPageHistory = 15;
        frmHistory* window = f.open();
        // showList is passed a variable because it writes back the page it actually showed. The
        // next line checks that write-back, for example 9 becoming 2.
        qint64 requested = page;
        window->showList(requested);
        QCOMPARE(requested, shownPage);
        QCOMPARE(window->currPage, shownPage);
        QCOMPARE(HistoryFixture::listed(window), rows);
        // Status field 1 names the list mode; with no filter chosen, it shows the all-projects
        // text.
        QCOMPARE(window->statusText(1), QStringLiteral("显示全部"));
        QCOMPARE(window->statusText(2), count);
        QCOMPARE(window->statusText(3), pages);
        // The page text appears in the status bar and in both labels, and the count is repeated as
        // the tooltip of Label1.
        QCOMPARE(control<QLabel>(window, "lblPage")->text(), pages);
        QCOMPARE(control<QLabel>(window, "Label1")->text(), pages);
        QCOMPARE(control<QLabel>(window, "Label1")->toolTip(), count);
        const Paging state = paging(window);
        QCOMPARE((QList<bool>{state.previous, state.first, state.next, state.last}), commands);
        // The page prompt stays enabled even when there are no pages to move between.
        QVERIFY(window->command("m_Page(6)")->isEnabled());
        // With no projects no row is current (-1), and pageCount stays 1 even though the labels
        // say 0 pages.
        if (projects == 0) {
            QCOMPARE(window->currItem, -1);
            QCOMPARE(window->pageCount, 1);
        }
    }

    void rowsPerPageBox() {
        HistoryFixture f;
        f.addProjects(40);
        // A stored 0 is shown as 30 in the box, and 30 rows fill the first page of 40.
        f.main.data.settings.perPageHistory = 0; // a stored 0 pages by 30
        frmHistory* window = f.open();
        QCOMPARE(control<QComboBox>(window, "comPerPage")->currentText(), QStringLiteral("30"));
        QCOMPARE(ListSteps::rowCount(lstView(window)), 30);
        // Choosing show-all stores 30000 as the rows per page, so all 40 projects fit on one page.
        chooseRowsPerPage(window, QStringLiteral("显示全部"));
        QCOMPARE(f.main.data.settings.perPageHistory, 30000);
        QCOMPARE(ListSteps::rowCount(lstView(window)), 40);
        QCOMPARE(window->pageCount, 1);
        // The tooltip joins the count, the page text and the stored rows per page.
        QCOMPARE(control<QLabel>(window, "lblPage")->toolTip(),
                 QStringLiteral("共40个  第1页 | 共1页  每页显示:30000"));
    }

    // With 33 projects at 15 per page, the pages hold 15, 15 and 3 rows. The highlighted row index
    // carries over to the next page and is clamped to the row count of a shorter page.
    void currentRowKeepsItsIndex() {
        HistoryFixture f;
        f.addProjects(33);
        f.main.data.settings.perPageHistory = 15;
        frmHistory* window = f.open();
        window->highlightRow(5);
        window->m_Page_Click(1);
        QCOMPARE(window->currItem, 5);
        QVERIFY(ListSteps::isRowSelected(lstView(window), 5));
        // Row 5 does not exist on the 3-row last page, so the index becomes 3, the oldest project
        // P1.
        window->m_Page_Click(4); // the last page holds 3 rows
        QCOMPARE(window->currItem, 3);
        QCOMPARE(window->currentProjectNumber(), QStringLiteral("P1"));
        // m_Page(3) is First and returns to page 1.
        window->m_Page_Click(3);
        QCOMPARE(window->currPage, 1);
    }

    void filters_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("status");
        // Only B2 is archived, so the unarchived filter lists C3 and A1, and the archived filter
        // lists B2 alone.
        QTest::newRow("all") << 0 << QStringList{"C3", "B2", "A1"} << "显示全部";
        QTest::newRow("unarchived") << 1 << QStringList{"C3", "A1"} << "未归档的";
        QTest::newRow("archived") << 2 << QStringList{"B2"} << "已归档的";
    }
    void filters() {
        QFETCH(int, filter);
        QFETCH(QStringList, rows);
        QFETCH(QString, status);
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        f.addProject("B2", "电脑采购", true);
        f.addProject("C3", "纸张采购");
        frmHistory* window = f.open();
        chooseFilter(window, filter);
        QCOMPARE(HistoryFixture::listed(window), rows);
        QCOMPARE(window->statusText(1), status);
        // Row 1 is B2 only under the archived filter; in the other modes row 1 is C3, which is not
        // archived.
        QCOMPARE(ListSteps::rowData(lstView(window), 1, frmHistory::ArchivedRole).toBool(), filter == 2);
    }

    void cells() {
        HistoryFixture f;
        // The number is stored with spaces around it. The cell shows it trimmed, while
        // ProjectNumberRole keeps the raw value for lookups.
        f.addProject(" A1 ", "办公楼维修", true);
        frmHistory* window = f.open();
        const RowListView* list = lstView(window);
        auto cell = [list](const char* key) { return ListSteps::cellText(list, 1, list->columnOfKey(key)); };
        QCOMPARE(ListSteps::cellText(list, 1, 0), QStringLiteral("A1"));
        QCOMPARE(ListSteps::rowData(list, 1, frmHistory::ProjectNumberRole).toString(),
                 QStringLiteral(" A1 "));
        QCOMPARE(cell("Name"), QStringLiteral("办公楼维修"));
        // A confirmed project shows a mark in the Confirm cell; after the update below, the cell
        // holds a single space.
        QCOMPARE(cell("Confirm"), QStringLiteral("是"));
        QCOMPARE(cell("pbTime"), QStringLiteral("2024-05-01 09:30:00"));
        QCOMPARE(cell("P_Select_Date"), QStringLiteral("2024-01-01 08:01:00"));
        // The row is changed behind the window's back, so showListAt(1) must reload before the
        // cell can change.
        f.main.data.db().execute("UPDATE Project SET Confirm = 0");
        window->showListAt(1);
        QCOMPARE(cell("Confirm"), QStringLiteral(" "));
    }

    // Wildcard and escape characters in the typed word match only themselves. For example, X_1
    // must not match XA1 through the underscore.
    void quickSearch_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("title") << "Name"
                               << "采购" << QStringList{"D4", "B2"};
        // Only C3 contains a percent sign, so "50%" must not match every title that contains 50.
        QTest::newRow("percent is literal") << "Name"
                                            << "50%" << QStringList{"C3"};
        QTest::newRow("underscore is literal") << "prjNo"
                                               << "X_1" << QStringList{"X_1"};
        QTest::newRow("backslash is literal") << "Name"
                                              << "\\" << QStringList{"B2"};
        // A word found in no Address gives an empty list, not an error.
        QTest::newRow("no match") << "Address"
                                  << "不存在" << QStringList{};
    }
    void quickSearch() {
        QFETCH(QString, field);
        QFETCH(QString, word);
        QFETCH(QStringList, rows);
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        f.addProject("B2", "电脑\\采购");
        f.addProject("C3", "打印纸50%折扣");
        f.addProject("D4", "纸张采购");
        f.addProject("X_1", "下划线");
        f.addProject("XA1", "无下划线");
        frmHistory* window = f.open();
        chooseField(window, field);
        search(window, word);
        QCOMPARE(HistoryFixture::listed(window), rows);
        // Clearing the box reloads the list without a click on the search button, bringing back
        // all 6 projects.
        control<QLineEdit>(window, "txtKeyWord")->clear(); // an empty box shows every project again
        QCOMPARE(ListSteps::rowCount(lstView(window)), 6);
    }

    // An apostrophe in the word is refused with a message box, and the list keeps its 3 rows.
    void quickSearchRefusesApostrophe() {
        HistoryFixture f;
        f.addProjects(3);
        frmHistory* window = f.open();
        search(window, QStringLiteral("a'b"));
        QCOMPARE(f.main.boxes.texts(), QStringList{QStringLiteral("不允许使用英文中的单引号 '")});
        QCOMPARE(ListSteps::rowCount(lstView(window)), 3);
    }

    // Choosing a search field only relabels the button. The row inserted directly into the
    // database after opening stays unlisted, which shows that no reload happened.
    void fieldMenuDoesNotReload() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        frmHistory* window = f.open();
        // The project-name field is the default search field.
        QCOMPARE(control<QToolButton>(window, "toolbarSearch")->text(), QStringLiteral("项目名称"));
        f.main.data.db().execute(
            "INSERT INTO Project (prjNo, Name, rndTime) VALUES ('B2', 'x', '2030-01-01 00:00:00')");
        chooseField(window, QStringLiteral("userName"));
        QCOMPARE(control<QToolButton>(window, "toolbarSearch")->text(), QStringLiteral("抽签人"));
        QCOMPARE(ListSteps::rowCount(lstView(window)), 1);
    }

    // A junior operator sees the own projects only, compared exactly, in every mode.
    void juniorSeesOwnProjects_data() {
        QTest::addColumn<int>("mode"); // 0..2 filter, -1 advanced
        QTest::addColumn<QStringList>("rows");
        // Z2's owner name begins with the junior's name but differs from it, and A1 has another
        // owner, so only Z1 and Z3 may appear.
        QTest::newRow("all") << 0 << QStringList{"Z3", "Z1"};
        QTest::newRow("unarchived") << 1 << QStringList{"Z3"};
        QTest::newRow("archived") << 2 << QStringList{"Z1"};
        QTest::newRow("advanced") << -1 << QStringList{"Z3", "Z1"};
    }
    void juniorSeesOwnProjects() {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        HistoryFixture f;
        f.addProject("Z1", "一", true, QStringLiteral("张三"));
        f.addProject("Z2", "二", false, QStringLiteral("张三丰"));
        f.addProject("A1", "三", false, QStringLiteral("admin"));
        f.addProject("Z3", "四", false, QStringLiteral("张三"));
        HistoryFixture::becomeUser(QStringLiteral("张三"), JuniorOperator);
        frmHistory* window = f.open();
        if (mode >= 0) {
            chooseFilter(window, mode);
        } else {
            // An empty ProjectSearch sets advanced mode with no conditions; the owner rule still
            // applies.
            window->showSearchResult({});
            QCOMPARE(window->statusText(1), QStringLiteral("高级搜索"));
        }
        QCOMPARE(HistoryFixture::listed(window), rows);
        QCOMPARE(window->SQL.ownerName, QStringLiteral("张三")); // the export runs the same rule
        // A junior operator never gets the remove command, in any mode.
        QVERIFY(!window->command("m_Remove")->isEnabled());
    }

    void advancedModeEndsByFilter() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        f.addProject("B2", "电脑采购", true);
        frmHistory* window = f.open();
        ProjectSearch numberA1;
        numberA1.number = QStringLiteral("A1");
        // Searching by number A1 enters advanced mode and lists A1 alone.
        window->showSearchResult(numberA1);
        QCOMPARE(HistoryFixture::listed(window), QStringList{"A1"});
        window->m_Page_Click(6 + 100); // an unknown index does nothing
        // Picking a filter leaves advanced mode. The list returns to mode 0 and lists both
        // projects, although index 2 was chosen.
        chooseFilter(window, 2);
        QCOMPARE(window->listMode(), 0);
        QCOMPARE(HistoryFixture::listed(window), (QStringList{"B2", "A1"}));
        search(window, QStringLiteral("不相干")); // no field: no condition
        QCOMPARE(HistoryFixture::listed(window), (QStringList{"B2", "A1"}));
    }

    // 75 projects at 15 per page give 5 pages, and the test starts on page 2. Input that is empty,
    // 0, not a number or above 5 leaves page 2 in place.
    void pagePrompt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("page");
        QTest::newRow("empty") << "" << qint64(2);
        QTest::newRow("zero") << "0" << qint64(2);
        QTest::newRow("no number") << "abc" << qint64(2);
        QTest::newRow("above the last") << "6" << qint64(2);
        QTest::newRow("the current page") << "2" << qint64(2);
        // A number followed by other text is read as that number, so "4页" goes to page 4.
        QTest::newRow("leading number") << "4页" << qint64(4);
        // Halves round to the even page: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("half to even down") << "2.5" << qint64(2);
        QTest::newRow("half to even up") << "3.5" << qint64(4);
        QTest::newRow("first") << "1" << qint64(1);
    }
    void pagePrompt() {
        QFETCH(QString, typed);
        QFETCH(qint64, page);
        HistoryFixture f;
        f.addProjects(75);
        f.main.data.settings.perPageHistory = 15;
        frmHistory* window = f.open();
        // m_Page(1) is Next. Starting on page 2 makes the refused inputs distinguishable from a
        // jump to page 1.
        window->m_Page_Click(1);
        InputDialogs::Request asked;
        // The handler records the request the window builds and answers it with the typed text,
        // returning true as an accepted dialog.
        InputDialogs::setHandler([&](InputDialogs::Request& request) {
            asked = request;
            request.text = typed;
            return true;
        });
        window->m_Page_Click(6);
        // Clears the handler so that later tests get the normal dialog again.
        InputDialogs::setHandler({});
        // The prompt states the valid range, from 1 to the page count, 5.
        QCOMPARE(asked.prompt, QStringLiteral("请输入页码(&P):\n\n1 <= 页码 <= 5"));
        QCOMPARE(asked.title, QStringLiteral("输入页码"));
        QCOMPARE(asked.helpTopic, 1002);
        QCOMPARE(window->currPage, page);
    }
};

QTEST_MAIN(tst_HistoryList)
#include "tst_historylist.moc"
