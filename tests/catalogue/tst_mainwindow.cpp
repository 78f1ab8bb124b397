/*
 * Tests the main catalogue window through a Qt Test class. Each test builds a MainWindowFixture,
 * which holds a test data file, the window, recorded message boxes and an end flag. The test then
 * drives the window through its commands, its named child controls, direct slot calls or simulated
 * keys and clicks. It checks the result against the window's state, the list model, the status
 * panels and the database. Tests that replace a global hook (InputDialogs::setHandler,
 * Help::setViewer, frmMain::registerSupplierAction) put the default back before leaving, so later
 * tests get normal dialogs and windows.
 */
#include "Controls.h"
#include "DataFileKey.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "ListSteps.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "PicturePanel.h"
#include "RecordingDesktop.h"
#include "SupplierListView.h"
#include "TestDataFile.h"
#include "TreeKeys.h"
#include "UserSettings.h"
#include "frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The window's controls by name.
namespace {

// Finds the class tree by its object name; these helpers only give a name to lookups that many
// tests repeat.
QTreeWidget* TreeView(const QObject* window) {
    return control<QTreeWidget>(window, QStringLiteral("TreeView"));
}

// The rows-per-page combo. Tests emit its activated signal themselves, because setCurrentIndex
// alone does not emit activated, and activated is the signal that stands for a user's choice.
QComboBox* comPerPage(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comPerPage"));
}

// The state filter combo; index 0 is the unfiltered state that a new tree selection returns to,
// and index 2 shows paused suppliers only.
QComboBox* comSelect(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comSelect"));
}

// The supplier list; column 0 of its model carries each supplier's ID under Qt::UserRole, which
// several tests compare with the database.
SupplierListView* lstView(const QObject* window) {
    return control<SupplierListView>(window, QStringLiteral("lstView"));
}

} // namespace

// Each private slot is run by QTest as one test; a slot ending in _data supplies the rows that its
// namesake reads with QFETCH.
class tst_MainWindow : public QObject {
    Q_OBJECT

    static QString key(QTreeWidgetItem* node) {
        // Reads the string stored under TreeKeyRole in column 0. A null node gives an empty
        // string, so the "none highlighted" rows can compare equal to an empty key.
        return node ? node->data(0, TreeKeyRole).toString() : QString();
    }

private slots:
    // Runs once before the first test. The scope guard in supplierCommandsFollowTheHighlightedRow
    // calls it again to undo its own View registration.
    void initTestCase() { MainWindowFixture::registerAllWindows(); }

    void opensOnAllSuppliers() {
        MainWindowFixture f;
        // The default fixture logs in as admin at the highest level, and the title carries both
        // the user name and the level's name.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Tenvora - [admin] - [超级管理员]"));
        QStringList keys;
        // Walks nodeAt from 1 until it returns null, so the keys come out in the window's own
        // numbering and not in the tree's display order.
        for (int i = 1; f.window->nodeAt(i); ++i)
            keys << key(f.window->nodeAt(i));
        // Root "A", then the big classes (suffix B), then the small classes (suffix S). The
        // numbering lists every big class before any small one.
        QCOMPARE(keys, (QStringList{"A", "1B", "2B", "1S", "2S", "3S"}));
        // Small class 2 sits under big class 1; treeClicksNarrowTheList relies on this when it
        // clicks "2S".
        QCOMPARE(f.window->nodeByKey("2S")->parent(), f.window->nodeByKey("1B"));
        // Page 1 holds the oldest suppliers, lowest ID first.
        QCOMPARE(f.listedNames(), (QStringList{"华信纸业", "晨光文具", "得力文具", "联想电脑", "戴尔电脑"}));
        // Status panel 1 names the current selection, panel 2 the supplier count and panel 3 the
        // page position.
        QCOMPARE(f.window->statusText(1), QStringLiteral("所有信息"));
        QCOMPARE(f.window->statusText(2), QStringLiteral("共 5 个"));
        QCOMPARE(f.window->statusText(3), QStringLiteral("第 1 页 | 共 1 页"));
        // currItem counts rows from 1, so 1 means the first row is highlighted after the load.
        QCOMPARE(f.window->currItem, 1);
        // A normal load raises no message box.
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // Every command has its action after the load, found under the object name
    // that the menus, the toolbar and the window checks know it by.
    void everyCommandHasItsNamedAction() {
        MainWindowFixture f;
        // Casts every number below kCount to a command, which assumes the enum runs from 0 without
        // gaps.
        for (int number = 0; number < MainCommands::kCount; ++number) {
            const auto item = frmMain::Command(number);
            const QString name = MainCommands::objectName(item);
            QAction* action = f.window->command(item);
            // The failure message names the command, so a missing action is easy to find.
            QVERIFY2(action, qPrintable(name));
            // The clipboard submenu's own action carries no name.
            if (item != frmMain::Command::SupplierClipboard)
                QCOMPARE(f.window->findChild<QAction*>(name), action);
        }
    }

    // The cells show what is stored as text: reference columns by their names, the capital
    // without a trailing ".0", an empty value as an empty cell, the name trimmed; the name
    // carries the ID and the icon of its state.
    void rowsShowTheirValues() {
        MainWindowFixture f;
        // Takes the lowest existing currency and province IDs, so the test does not depend on
        // fixed reference IDs in the data file.
        const RecordSet currency = f.data.db().query("SELECT ID, Name FROM moneyType ORDER BY ID LIMIT 1");
        const RecordSet province = f.data.db().query("SELECT ID, Name FROM Province ORDER BY ID LIMIT 1");
        QVERIFY(!currency.isEmpty() && !province.isEmpty());
        // The padded name tests the trimming, and the whole number 300 tests that no ".0" appears.
        f.data.db().execute(
            "UPDATE Supplier SET Name = '  华信纸业 ', Money = 300, moneyType = ?, Province = ? "
            "WHERE ID = 1",
            {currency.value(0, "ID"), province.value(0, "ID")});
        // 12000.5 must keep its fraction, and an empty Code must show as an empty cell, not as
        // text for a null value.
        f.data.db().execute("UPDATE Supplier SET Money = 12000.5, Code = '' WHERE ID = 2");
        f.window->showListAt(1);
        const SupplierListView* list = lstView(f.window);
        // Looks a column up by its field key. A hidden column yields a readable marker instead of
        // an invalid index, so the failing QCOMPARE shows why.
        const auto cell = [list](int row, const char* key) {
            const int column = list->columnOfKey(QString::fromLatin1(key));
            return column < 0 ? QStringLiteral("(not shown)")
                              : list->model()->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, "Name"), QStringLiteral("华信纸业"));
        QCOMPARE(cell(0, "Money"), QStringLiteral("300"));
        QCOMPARE(cell(1, "Money"), QStringLiteral("12000.5"));
        // Reference columns show the referenced row's Name, read from the same query, not the
        // stored ID.
        QCOMPARE(cell(0, "moneyType"), currency.text(0, "Name"));
        QCOMPARE(cell(0, "Province"), province.text(0, "Name"));
        QCOMPARE(cell(0, "bigClass"), QStringLiteral("办公用品"));
        QCOMPARE(cell(1, "smallClass"), QStringLiteral("文具"));
        QCOMPARE(cell(0, "Code"), QStringLiteral("A-001"));
        QCOMPARE(cell(1, "Code"), QString());
        const QAbstractItemModel* rows = list->model();
        // Rows run in ID order, so row 4 holds supplier 5.
        QCOMPARE(rows->index(4, 0).data(Qt::UserRole).toLongLong(), 5);
        // Icons are compared by cacheKey: equal keys mean the same icon, so active suppliers share
        // one and the paused supplier 5 has another.
        const auto iconKey = [rows](int row) {
            return rows->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
        };
        QCOMPARE(iconKey(0), iconKey(1));
        QVERIFY(iconKey(0) != iconKey(4)); // supplier 5 is paused
        // The model's alignment role must agree with the alignment that the column layout declares
        // for the Money column.
        QCOMPARE(
            ListColumnLayout::qtAlignment(list->columnAt(list->columnOfKey("Money")).alignment),
            rows->index(0, list->columnOfKey("Money")).data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    }

    void treeClicksNarrowTheList() {
        MainWindowFixture f;
        // Calls the click handler directly with the node, which skips mouse handling; the list
        // then holds only big class 1's suppliers.
        f.window->TreeView_NodeClick(f.window->nodeByKey("1B"));
        QCOMPARE(f.listedNames(), (QStringList{"华信纸业", "晨光文具", "得力文具"}));
        QCOMPARE(f.window->statusText(1), QStringLiteral("办公用品"));
        // A small class narrows further, and both class IDs are kept: currBig 1 and currSmall 2.
        f.window->TreeView_NodeClick(f.window->nodeByKey("2S"));
        QCOMPARE(f.listedNames(), (QStringList{"晨光文具", "得力文具"}));
        QCOMPARE(f.window->statusText(1), QStringLiteral("办公用品 - 文具"));
        QCOMPARE(f.window->currBig, 1);
        QCOMPARE(f.window->currSmall, 2);

        // Both calls are needed: setting the index gives the combo its state, and the emitted
        // signal makes the window reload.
        comSelect(f.window)->setCurrentIndex(2);
        emit comSelect(f.window)->activated(2); // paused only
        // Clicking the root must reset the filter combo to index 0, even though the paused-only
        // filter was just chosen.
        f.window->TreeView_NodeClick(f.window->nodeByKey("A"));
        QCOMPARE(comSelect(f.window)->currentIndex(),
                 0); // a changed selection resets the filter
        // Over all suppliers the paused-only filter finds just supplier 5, the one given the other
        // icon in rowsShowTheirValues.
        comSelect(f.window)->setCurrentIndex(2);
        emit comSelect(f.window)->activated(2);
        QCOMPARE(f.listedNames(), QStringList{"戴尔电脑"});
    }

    void paging() {
        MainWindowFixture f;
        // Forty more suppliers make 45 in all. At 20 per page that is 3 pages of 20, 20 and 5.
        for (int i = 0; i < 40; ++i)
            f.data.db().execute(QStringLiteral("INSERT INTO Supplier (Name, bigClass) VALUES (?, 1)"),
                                {QStringLiteral("供应商%1").arg(i)});
        const int item = comPerPage(f.window)->findText(QStringLiteral("20"));
        emit comPerPage(f.window)->activated(item);
        QCOMPARE(f.window->pageCount, 3);
        // On the first page the previous-page command is off and the last-page command is on.
        QVERIFY(!f.window->command(frmMain::Command::PagePrevious)->isEnabled());
        QVERIFY(f.window->command(frmMain::Command::PageLast)->isEnabled());
        // Page command 4 goes to the last page, so page 3 shows the remaining 5 rows, ending with
        // the newest insert.
        f.window->m_Page_Click(4);
        QCOMPARE(f.window->currPage, 3);
        QCOMPARE(lstView(f.window)->model()->rowCount(), 5);
        QCOMPARE(f.listedNames().last(), QStringLiteral("供应商39"));
        QVERIFY(!f.window->command(frmMain::Command::ToolNext)->isEnabled());
        // showList takes the page by reference: a request for page 9 of 3 is clamped, and the
        // clamped value is written back.
        qint64 page = 9;
        f.window->showList(page);
        QCOMPARE(page, 3);
        // The page label uses its own format, without the spaces of status panel 3.
        QCOMPARE(control<QLabel>(f.window, QStringLiteral("lblPage"))->text(),
                 QStringLiteral("第3页 | 共3页"));

        // Answers the page prompt with a page number followed by its unit. Returning true accepts
        // the answer, and the window reads page 2 from that text.
        InputDialogs::setHandler([](InputDialogs::Request& request) {
            request.text = QStringLiteral("2页");
            return true;
        });
        f.window->m_Page_Click(6);
        QCOMPARE(f.window->currPage, 2);
        // An empty handler brings back the real input dialog for later tests.
        InputDialogs::setHandler({});
    }

    // A long page is read in several statements: every row once, in ID order, with
    // its own name and state, whether its IDs run on or have gaps.
    void showAllListsEveryRowInOrder_data() {
        QTest::addColumn<bool>("gaps");
        QTest::newRow("one run of IDs") << false;
        QTest::newRow("IDs with gaps") << true;
    }
    void showAllListsEveryRowInOrder() {
        QFETCH(bool, gaps);
        MainWindowFixture f;
        // One transaction around the 1234 inserts keeps the setup fast; every third supplier is
        // stored with Enabled 0.
        f.data.db().beginTransaction();
        for (int i = 0; i < 1234; ++i)
            f.data.db().execute(
                QStringLiteral("INSERT INTO Supplier (Name, bigClass, Enabled) VALUES (?, 1, ?)"),
                {QStringLiteral("供应商%1").arg(i), i % 3 == 0 ? 0 : 1});
        // Deleting every ID divisible by 7 leaves gaps. The batched reading must then still return
        // each row once, in ID order.
        if (gaps)
            f.data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID % 7 = 0"));
        f.data.db().commit();
        // Index 0 shows all suppliers on one page.
        emit comPerPage(f.window)->activated(0); // 显示全部
        const RecordSet stored =
            f.data.db().query(QStringLiteral("SELECT ID, Name FROM Supplier ORDER BY ID"));
        const QAbstractItemModel* rows = lstView(f.window)->model();
        // Compares with the table itself, so the expected count holds with or without the deleted
        // IDs.
        QCOMPARE(qint64(rows->rowCount()), stored.rowCount());
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->index(row, 0).data(Qt::UserRole).toLongLong(), stored.integer(row, "ID"));
            // Names are compared trimmed, as the list shows them.
            QCOMPARE(rows->index(row, 0).data().toString(), stored.text(row, "Name").trimmed());
        }
        QCOMPARE(f.window->statusText(2), QStringLiteral("共 %1 个").arg(stored.rowCount()));
        // The window is disabled while a list loads, and it must be enabled again once the long
        // load ends.
        QVERIFY(f.window->isEnabled());
    }

    // After each step the supplier commands act on the highlighted row, and only while one is highlighted.
    void supplierCommandsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1 after the step; 0: none
        QTest::addColumn<int>("page");
        QTest::newRow("open") << "open" << 1 << 1;
        QTest::newRow("click") << "click" << 3 << 1;
        QTest::newRow("keyboard move") << "key" << 4 << 1;
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0 << 1;
        QTest::newRow("reload") << "reload" << 1 << 1;
        QTest::newRow("removal") << "remove" << 2 << 1;
        QTest::newRow("page change") << "page" << 1 << 2;
        QTest::newRow("column change") << "columns" << 3 << 1;
        QTest::newRow("click in the icon view") << "icons" << 2 << 1;
    }
    void supplierCommandsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        QFETCH(int, page);
        MainWindowFixture f;
        // 45 suppliers at 20 per page give a second page for the page step.
        for (int i = 0; i < 40; ++i)
            f.data.db().execute(QStringLiteral("INSERT INTO Supplier (Name, bigClass) VALUES (?, 1)"),
                                {QStringLiteral("供应商%1").arg(i)});
        emit comPerPage(f.window)->activated(comPerPage(f.window)->findText(QStringLiteral("20")));
        qint64 viewed = 0;
        // Replaces the View command's action so that pressing Return records the supplier ID
        // instead of opening a window.
        frmMain::registerSupplierAction(frmMain::SupplierCommand::View,
                                        [&viewed](frmMain*, qint64 id, SteppedList::Kind) { viewed = id; });
        // Re-registers the real windows when the test leaves, even when a failed QCOMPARE returns
        // early.
        const auto restore = qScopeGuard([] { MainWindowFixture::registerAllWindows(); });
        f.window->show();
        QAbstractItemView* list = lstView(f.window);
        // Handles the open, click, key and Ctrl-click steps and returns true when the step was one
        // of them; the branches below cover the rest.
        if (ListSteps::performCommonStep(list, step)) {
            // opened, clicked, moved by key or Ctrl-clicked off
        } else if (step == u"reload") {
            // Row 3 is highlighted first, so the expected row 1 shows that the reload moves the
            // highlight back to the top.
            ListSteps::clickRow(list, 3);
            f.window->command(frmMain::Command::SupplierRefresh)->trigger();
        } else if (step == u"remove") {
            ListSteps::clickRow(list, 3);
            // Answers Yes to the delete question that the Delete key raises; one of the 45
            // suppliers is then gone.
            f.boxes.queueAnswer(QMessageBox::Yes);
            ListSteps::pressKey(list, Qt::Key_Delete);
            QCOMPARE(f.data.db().query("SELECT count(*) AS n FROM Supplier").integer(0, "n"), 44);
        } else if (step == u"page") {
            ListSteps::clickRow(list, 3);
            // The next page starts with its first row highlighted.
            f.window->command(frmMain::Command::ToolNext)->trigger();
        } else if (step == u"columns") {
            ListSteps::clickRow(list, 3);
            // The column chooser is accepted in advance, so SelCol changes the columns without a
            // dialog waiting, and the highlight stays on row 3.
            ListSteps::acceptNextColumnChooser();
            f.window->command(frmMain::Command::SelCol)->trigger();
        } else if (step == u"icons") {
            // Show mode 0 switches to the icon view. A click on its row 2 must move the highlight
            // in the supplier list as well, which the checks below read.
            f.window->m_Show_Click(0);
            ListSteps::clickRow(control<QListView>(f.window, QStringLiteral("lstIcons")), 2);
        }
        QCOMPARE(f.window->currPage, qint64(page));
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        QCOMPARE(f.window->currItem, qint64(highlighted));
        // Exactly one row is selected while one is highlighted, and none otherwise.
        QCOMPARE(countSelectedItems(list), highlighted > 0 ? 1 : 0);
        // View, Modify and Print are enabled exactly when a row is highlighted.
        for (frmMain::Command item : {frmMain::Command::SupplierView, frmMain::Command::SupplierModify,
                                      frmMain::Command::SupplierPrint})
            QVERIFY2(f.window->command(item)->isEnabled() == (highlighted > 0),
                     qPrintable(MainCommands::objectName(item)));
        // The highlighted index is taken before Return, so the recorded ID can be checked against
        // it.
        const QModelIndex item = HighlightedRow::of(list)->index();
        // Return goes to the view in use: the icon view after the icons step, the list otherwise.
        ListSteps::pressKey(step == u"icons" ? static_cast<QAbstractItemView*>(
                                                   control<QListView>(f.window, QStringLiteral("lstIcons")))
                                             : list,
                            Qt::Key_Return);
        // With no highlighted row, Return must not call View, and viewed stays 0.
        QCOMPARE(viewed, item.isValid() ? item.data(Qt::UserRole).toLongLong() : 0);
    }

    // Keys, menu and popup act on the class node that is highlighted, however it got there.
    void classCommandsFollowTheHighlightedNode_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("highlighted"); // node key; empty: none
        QTest::newRow("open") << "open"
                              << "A";
        QTest::newRow("click") << "click"
                               << "1B";
        QTest::newRow("keyboard move") << "key"
                                       << "2B";
        QTest::newRow("refresh") << "refresh"
                                 << "A";
    }
    void classCommandsFollowTheHighlightedNode() {
        QFETCH(QString, step);
        QFETCH(QString, highlighted);
        MainWindowFixture f;
        f.window->show();
        QTreeWidget* tree = TreeView(f.window);
        if (step == u"click") {
            // Clicks tree row 1, which the expected key shows to be big class 1.
            ListSteps::clickRow(tree, 1, Qt::NoModifier, 1);
        } else if (step == u"key") {
            ListSteps::clickRow(tree, 1, Qt::NoModifier, 1);
            // Collapsing big class 1 makes Down go to the next big class instead of into its small
            // classes.
            tree->collapseItem(f.window->nodeByKey("1B"));
            ListSteps::pressKey(tree, Qt::Key_Down);
        } else if (step == u"refresh") {
            ListSteps::clickRow(tree, 1, Qt::NoModifier, 1);
            // Class command 4 is the refresh here; the highlight goes back to the root.
            f.window->m_Class_Click(4);
        }
        QCOMPARE(key(HighlightedRow::item(tree)), highlighted);
        // A key ending in B or S is a class node; the root "A" is not.
        const bool isClass = highlighted.endsWith(u'B') || highlighted.endsWith(u'S');
        // The list shows the highlighted class.
        if (!highlighted.isEmpty())
            QCOMPARE(f.window->currBig, isClass ? highlighted.chopped(1).toLongLong() : 0);
        QCOMPARE(f.window->command(frmMain::Command::ClassRename)->isEnabled(), isClass);
        QCOMPARE(f.window->command(frmMain::Command::ClassDelete)->isEnabled(), isClass);
        QStringList proposed;
        // Records the text proposed for the rename and cancels, so nothing is renamed.
        InputDialogs::setHandler([&proposed](InputDialogs::Request& request) {
            proposed << request.text;
            return false;
        });
        // F2 offers a class's current name; on the root no prompt is shown, so nothing is
        // recorded.
        ListSteps::pressKey(tree, Qt::Key_F2);
        InputDialogs::setHandler({});
        const QTreeWidgetItem* node = f.window->nodeByKey(highlighted);
        QCOMPARE(proposed, isClass ? QStringList{node->text(0)} : QStringList());
    }

    void quickSearch_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chinese name") << "Name"
                                      << "文具" << QStringList{"晨光文具", "得力文具"};
        // The percent sign must match as itself, not as a LIKE wildcard, so only one memo matches.
        QTest::newRow("percent is literal") << "Memo"
                                            << "50%" << QStringList{"晨光文具"};
        // The underscore is matched as itself too, so it matches no code instead of any single
        // character.
        QTest::newRow("underscore is literal") << "Code"
                                               << "A_0" << QStringList{};
        QTest::newRow("code") << "Code"
                              << "b-00" << QStringList{"联想电脑", "戴尔电脑"};
    }
    void quickSearch() {
        QFETCH(QString, field);
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        MainWindowFixture f;
        // Chooses the search field by triggering the toolbar menu item whose caption belongs to
        // the field.
        for (QAction* item :
             control<QToolButton>(f.window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
            if (item->text() == (field == u"Name" ? u"供应商名称" : field == u"Memo" ? u"备注信息" : u"编号"))
                item->trigger();
        }
        control<QLineEdit>(f.window, QStringLiteral("txtKeyWord"))->setText(word);
        control<QPushButton>(f.window, QStringLiteral("cmdSearch"))->click();
        QCOMPARE(f.listedNames(), expected);
        // The count in panel 2 follows the search result.
        QCOMPARE(f.window->statusText(2), QStringLiteral("共 %1 个").arg(expected.size()));
    }

    void apostropheIsRefused() {
        MainWindowFixture f;
        control<QLineEdit>(f.window, QStringLiteral("txtKeyWord"))->setText(QStringLiteral("O'Neil"));
        control<QPushButton>(f.window, QStringLiteral("cmdSearch"))->click();
        // A single quote in the search word is refused with a message box, and the search does not
        // run.
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("不允许使用英文中的单引号 '")});
        // The list keeps all 5 suppliers.
        QCOMPARE(lstView(f.window)->model()->rowCount(), 5);
    }

    void rightsByLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("senior");
        QTest::newRow("junior operator") << 1 << false << false;
        QTest::newRow("senior operator") << 2 << false << true;
        QTest::newRow("super administrator") << 3 << true << true;
    }
    void rightsByLevel() {
        QFETCH(int, level);
        QFETCH(bool, administrator);
        QFETCH(bool, senior);
        // The fixture logs in at the level of the row; the first two loops check the administrator
        // commands and the senior commands separately.
        MainWindowFixture f(level);
        using Command = frmMain::Command;
        for (Command item : {Command::Users, Command::ToolUsers, Command::Recover})
            QVERIFY2(f.window->command(item)->isEnabled() == administrator,
                     qPrintable(MainCommands::objectName(item)));
        for (Command item :
             {Command::SupplierAdd, Command::SupplierModify, Command::SupplierDelete, Command::SupplierCopy,
              Command::ClassAdd, Command::InData, Command::Set, Command::ToolSet})
            QVERIFY2(f.window->command(item)->isEnabled() == senior,
                     qPrintable(MainCommands::objectName(item)));
        // A row click cannot enable what the level forbids.
        lstView(f.window)->setCurrentIndex(lstView(f.window)->model()->index(1, 0));
        QCOMPARE(f.window->command(frmMain::Command::SupplierModify)->isEnabled(), senior);

        // The commands refuse by themselves, whatever reaches them.
        int dialogs = 0;
        InputDialogs::setHandler([&dialogs](InputDialogs::Request&) {
            ++dialogs;
            return false;
        });
        // Calls the handlers directly, skipping the disabled actions. Only a senior level may
        // reach the name prompt or the delete question.
        f.window->m_addBigClass_Click();
        lstView(f.window)->selectAll();
        // Supplier command 4 on all selected rows is the delete, whose question is the message box
        // counted below.
        f.window->m_Supplier_Click(4);
        QCOMPARE(dialogs, senior ? 1 : 0);
        QCOMPARE(f.boxes.shown().size(), senior ? 1 : 0); // the delete question
        InputDialogs::setHandler({});
    }

    void failedLoadOffersNothing() {
        // The false argument leaves the window to the test, which builds its own after breaking
        // the data.
        MainWindowFixture f(JuniorOperator, false);
        // Removing the logged-in user makes loadWindow fail to find the session's user.
        f.data.db().execute(QStringLiteral("DELETE FROM Users WHERE Name = 'admin'"));
        frmMain window(f.data.session());
        QVERIFY(!window.loadWindow(nullptr));
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("无法找到该用户的信息，系统无法正常运行。")});
        using Command = frmMain::Command;
        // After a failed load these commands stay disabled, whatever the user's level.
        for (Command item :
             {Command::Users, Command::SupplierDelete, Command::ClassDelete, Command::Set, Command::ToolSet})
            QVERIFY2(!window.command(item)->isEnabled(), qPrintable(MainCommands::objectName(item)));
    }

    // A list load that fails reports it and leaves the window usable.
    void failedListLoadLeavesTheWindowEnabled() {
        MainWindowFixture f;
        // Renaming the table makes the list query fail without touching the window.
        f.data.db().execute(QStringLiteral("ALTER TABLE Supplier RENAME TO SupplierElsewhere"));
        f.window->showListAt(1);
        // The failure is reported in one message box, and the window is enabled again.
        QCOMPARE(f.boxes.shown().size(), 1);
        QVERIFY(f.window->isEnabled());
        // With the table back, the same call fills the list, so the failure left no lasting state.
        f.data.db().execute(QStringLiteral("ALTER TABLE SupplierElsewhere RENAME TO Supplier"));
        f.window->showListAt(1);
        QCOMPARE(lstView(f.window)->model()->rowCount(), 5);
    }

    // Ctrl+S that shows the search bar is asked for to type a word: the keys go to its box.
    void showingTheSearchBarPutsTheKeysInItsWordBox() {
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QAction* toggle = f.window->command(frmMain::Command::ShowSearch);
        // Hides the bar first if the stored settings show it, so the trigger below shows it.
        if (toggle->isChecked())
            toggle->trigger();
        auto* list = control<SupplierListView>(f.window, QStringLiteral("lstView"));
        list->setFocus();
        // QTRY polls the event loop, because the focus change arrives through events.
        QTRY_COMPARE(QApplication::focusWidget(), list);
        toggle->trigger();
        QVERIFY(toggle->isChecked());
        // Showing the bar moves focus straight to the word box, with no wait needed.
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(f.window, QStringLiteral("txtKeyWord")));
        toggle->trigger(); // hidden again: the keys leave the box
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget() !=
                        control<QLineEdit>(f.window, QStringLiteral("txtKeyWord")));
    }

    void settingsRoundTrip() {
        // The pointer to the test data file is kept so the database can be reopened from its file
        // after the window closes it.
        TestDataFile* data = nullptr;
        {
            MainWindowFixture f;
            data = &f.data;
            f.window->m_Show_Click(1);
            f.window->command(frmMain::Command::Hot)->trigger();
            // GridLines and ShowSearch start on and are turned off (stored 0), while Hot starts
            // off and is turned on (stored 1).
            f.window->command(frmMain::Command::GridLines)->trigger();
            f.window->command(frmMain::Command::ShowSearch)->trigger();
            // Menu style 4 is stored as 4 and comes back as the MenuStyle5 item.
            f.window->m_menuStyle_Click(4);
            // The show-all choice is stored as 30000 rows per page.
            emit comPerPage(f.window)->activated(0); // "显示全部"
            f.window->setSplitterLeftTwips(3000);
            // Closing the window saves the settings, requests the end of the program, logs the
            // exit event and closes the database, as the checks below confirm.
            f.window->close();
            QVERIFY(f.end.requested());
            QVERIFY(!f.data.db().isOpen());
            f.window = nullptr; // deleted on close

            // Reopens the same data file with the built-in key to read what the close wrote.
            f.data.db().open(data->dataFile(), DataFileKey::builtIn());
            const RecordSet row =
                f.data.db().query(QStringLiteral("SELECT * FROM Users WHERE Name = 'admin'"));
            QCOMPARE(row.integer(0, "Show"), 1);
            QCOMPARE(row.integer(0, "Hot"), 1);
            QCOMPARE(row.integer(0, "GridLines"), 0);
            QCOMPARE(row.integer(0, "showMainSearch"), 0);
            QCOMPARE(row.integer(0, "menuStyle"), 4);
            QCOMPARE(row.integer(0, "perPageMain"), 30000);
            const RecordSet log = f.data.db().query(QStringLiteral("SELECT Event FROM Log"));
            QCOMPARE(log.text(log.rowCount() - 1, "Event"), QStringLiteral("退出系统"));

            // A second window on the same session must load every stored setting back into its
            // commands and controls.
            frmMain again{f.data.session()};
            QVERIFY(again.loadWindow(nullptr));
            QCOMPARE(again.currentViewMode(), 1);
            QVERIFY(again.command(frmMain::Command::Hot)->isChecked());
            QVERIFY(!again.command(frmMain::Command::GridLines)->isChecked());
            QVERIFY(!again.command(frmMain::Command::ShowSearch)->isChecked());
            QVERIFY(again.command(frmMain::Command::MenuStyle5)->isChecked());
            // The stored 30000 maps back to the show-all index 0.
            QCOMPARE(comPerPage(&again)->currentIndex(), 0);
        }
    }

    // A click on another class reloads the list with the window disabled; the
    // tree keeps the keyboard, so F2 renames the clicked class at once.
    void treeKeepsTheFocusAfterAClick() {
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        TreeView(f.window)->setFocus();
        QTreeWidgetItem* node = f.window->nodeByKey("2B");
        const QRect place = TreeView(f.window)->visualItemRect(node);
        // A real mouse click at the node's centre, in viewport coordinates, so the tree's own
        // focus handling runs.
        QTest::mouseClick(TreeView(f.window)->viewport(), Qt::LeftButton, {}, place.center());
        QCOMPARE(f.listedNames(), (QStringList{"联想电脑", "戴尔电脑"}));
        // The tree keeps the focus, although the window was disabled during the reload.
        QVERIFY(TreeView(f.window)->hasFocus());

        QString prompt;
        InputDialogs::setHandler([&prompt](InputDialogs::Request& request) {
            prompt = request.prompt;
            return false;
        });
        QTest::keyClick(TreeView(f.window), Qt::Key_F2);
        InputDialogs::setHandler({});
        // A non-empty prompt shows that F2 reached the tree and opened the rename prompt.
        QVERIFY(!prompt.isEmpty());
    }

    // In the list mode the rows stand in columns: PageDown and PageUp go a view's
    // width across them, to the last and the first row at the ends.
    void pageKeysInListMode() {
        MainWindowFixture f;
        // Enough rows for several views' width of columns.
        for (int i = 0; i < 400; ++i)
            f.data.db().execute(QStringLiteral("INSERT INTO Supplier (Name, bigClass) VALUES (?, 1)"),
                                {QStringLiteral("供应商%1").arg(i, 3, 10, QChar(u'0'))});
        // 500 rows per page puts all 405 suppliers on one page, enough for several views' width of
        // columns.
        f.data.settings.perPageMain = 500;
        qint64 page = 1;
        f.window->showList(page);
        f.window->resize(900, 500);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // Show mode 2 is the list mode, in which rows run down columns.
        f.window->m_Show_Click(2);
        auto* icons = control<QListView>(f.window, QStringLiteral("lstIcons"));
        // Forces the layout so the visual rectangles below reflect the new size and mode.
        icons->doItemsLayout();
        const int rows = icons->model()->rowCount();
        QVERIFY(rows > 300);
        icons->setFocus();
        icons->setCurrentIndex(icons->model()->index(0, 0));
        const QRect first = icons->visualRect(icons->currentIndex());
        QTest::keyClick(icons, Qt::Key_PageDown);
        const QRect paged = icons->visualRect(icons->currentIndex());
        // One PageDown must reach a column to the right, on the same top line, with the new
        // current row selected.
        QVERIFY2(paged.left() > first.right(), "PageDown stayed in the first column");
        QCOMPARE(paged.top(), first.top());
        QVERIFY(icons->selectionModel()->isSelected(icons->currentIndex()));
        // The loops stop after as many presses as there are rows, so a key that stops moving fails
        // the check instead of hanging.
        for (int press = 0; press < rows && icons->currentIndex().row() != rows - 1; ++press)
            QTest::keyClick(icons, Qt::Key_PageDown);
        QCOMPARE(icons->currentIndex().row(), rows - 1);
        for (int press = 0; press < rows && icons->currentIndex().row() != 0; ++press)
            QTest::keyClick(icons, Qt::Key_PageUp);
        QCOMPARE(icons->currentIndex().row(), 0);
    }

    // Exactly one view mode is ticked: the one in use, after the load and after each switch.
    void oneViewModeTicked() {
        MainWindowFixture f;
        // Collects the checked items among the four view modes; exactly one should be checked.
        const auto ticked = [&f] {
            QList<int> modes;
            for (int i = 0; i < 4; ++i)
                if (f.window->command(MainCommands::viewMode(i))->isChecked())
                    modes << i;
            return modes;
        };
        QCOMPARE(ticked(), QList<int>{f.window->currentViewMode()});
        // Visits every mode and ends on mode 1, which the repeated trigger below expects.
        for (int mode : {0, 2, 3, 1}) {
            f.window->command(MainCommands::viewMode(mode))->trigger();
            QCOMPARE(ticked(), QList<int>{mode});
            QCOMPARE(f.window->currentViewMode(), mode);
        }
        // Choosing the ticked item again keeps it ticked.
        f.window->command(frmMain::Command::ShowSmallIcons)->trigger();
        QCOMPARE(ticked(), QList<int>{1});
    }

    // In the list and small-icon modes every name shows whole, the widest found
    // again when the rows change, wherever it stands in the list.
    void listModesShowEveryNameWhole() {
        MainWindowFixture f;
        f.window->resize(800, 600);
        f.window->show();
        auto* icons = control<QListView>(f.window, QStringLiteral("lstIcons"));
        // Each item as wide as its own name needs, measured by a view that sizes every item apart.
        const auto verifyWhole = [icons](int mode) {
            // A separate view with the same model and display settings lays out each item at its
            // own width, which gives the width each name needs.
            QListView own;
            own.setModel(icons->model());
            own.setViewMode(icons->viewMode());
            own.setFlow(icons->flow());
            own.setWrapping(icons->isWrapping());
            own.setIconSize(icons->iconSize());
            own.setSpacing(icons->spacing());
            own.setFont(icons->font());
            own.resize(icons->size());
            own.doItemsLayout();
            // Lets pending layout events run before the rectangles are measured.
            QCoreApplication::processEvents();
            const QAbstractItemModel* rows = icons->model();
            QVERIFY(rows->rowCount() > 3);
            for (int row = 0; row < rows->rowCount(); ++row) {
                const QModelIndex index = rows->index(row, 0);
                const int needed = own.visualRect(index).width();
                // Each item in the window's view must be at least as wide as in the measuring
                // view, and the failure message names the mode, the row and both widths.
                QVERIFY2(needed > 0 && icons->visualRect(index).width() >= needed,
                         qPrintable(QStringLiteral("mode %1, row %2: %3 < %4")
                                        .arg(mode)
                                        .arg(row)
                                        .arg(icons->visualRect(index).width())
                                        .arg(needed)));
            }
        };
        for (int mode : {2, 1}) {
            f.window->command(MainCommands::viewMode(mode))->trigger();
            verifyWhole(mode);
        }
        // Lengthening the first supplier's name makes it the widest one. After the refresh the
        // window must measure the names again, in both list modes.
        f.data.db().execute(
            QStringLiteral("UPDATE Supplier SET Name = Name || ? WHERE ID = (SELECT min(ID) FROM "
                           "Supplier)"),
            {QStringLiteral("科技发展股份有限公司第二分公司WWWW")});
        f.window->command(frmMain::Command::SupplierRefresh)->trigger();
        verifyWhole(1);
        f.window->command(MainCommands::viewMode(2))->trigger();
        verifyWhole(2);
    }

    // Large icons measure no item either: each takes its cell of the grid, whatever its name.
    void largeIconsFillTheirCells() {
        MainWindowFixture f;
        f.window->resize(800, 600);
        f.window->show();
        auto* icons = control<QListView>(f.window, QStringLiteral("lstIcons"));
        // Mode 0 is the large-icon mode, which uses uniform item sizes.
        f.window->command(MainCommands::viewMode(0))->trigger();
        QVERIFY(icons->uniformItemSizes());
        const QAbstractItemModel* rows = icons->model();
        QVERIFY(rows->rowCount() > 3);
        const QSize first = icons->visualRect(rows->index(0, 0)).size();
        // The first item fits inside one grid cell, and every later item must have exactly its
        // size.
        QVERIFY(first.width() <= icons->gridSize().width() && first.height() <= icons->gridSize().height());
        for (int row = 1; row < rows->rowCount(); ++row)
            QCOMPARE(icons->visualRect(rows->index(row, 0)).size(), first);
    }

    // The load lists the nine pictures and shows the stored one; a stored
    // picture that is gone is asked about and nothing else changes.
    void backgroundPictures_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("picture present") << true;
        QTest::newRow("picture missing") << false;
    }
    void backgroundPictures() {
        QFETCH(bool, present);
        // The false argument leaves the window to the test, which creates it after the stored
        // picture is set up.
        MainWindowFixture f(SuperAdministrator, false);
        // Picture 3 is stored and the background is turned on, so the load looks for picture 3's
        // file.
        f.data.db().execute(
            QStringLiteral("UPDATE Users SET backPicture = 3, showBack = 1 WHERE Name = 'admin'"));
        // Creates the picture folder under the application path and, in the present row, writes a
        // small JPG as picture 3.
        QDir().mkpath(appPath + QStringLiteral("Support/MainPic"));
        const QString file = appPath + QStringLiteral("Support/MainPic/3.jpg");
        if (present) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            QVERIFY(image.save(file, "JPG"));
        }
        // Answers No if the load asks about a missing picture, declining the custom picture.
        f.boxes.queueAnswer(QMessageBox::No);
        f.window = new frmMain(f.data.session());
        QVERIFY(f.window->loadWindow(nullptr));

        // Nine picture items, each caption carrying its number twice, and only the stored item 3
        // is checked.
        for (int n = 1; n <= 9; ++n) {
            QAction* item = f.window->command(MainCommands::backPicture(n));
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("%1号图片(%1)").arg(n));
            QCOMPARE(item->isChecked(), n == 3);
        }
        QVERIFY(!f.window->command(frmMain::Command::BackPicture0)->isChecked());
        QCOMPARE(!control<PicturePanel>(f.window, QStringLiteral("picBack"))->picture().isNull(), present);
        // A present picture raises no question; a missing one raises exactly one.
        QCOMPARE(f.boxes.shown().size(), present ? 0 : 1);
        if (!present)
            QCOMPARE(f.boxes.texts().first(), QStringLiteral("图片不存在，现在要自定义背景图片吗？"));
        // Refusing the question leaves the stored picture number unchanged.
        QCOMPARE(f.data.settings.backPicture, 3);
        // Removes the file so the next data row starts with no picture.
        QFile::remove(file);
    }

    // The main window has a help topic of its own, apart from the page prompt's.
    void helpTopics() {
        MainWindowFixture f;
        QList<int> shown;
        // Records each help topic that is opened instead of showing help.
        Help::setViewer([&shown](int topic, QWidget*) { shown << topic; });
        f.window->command(frmMain::Command::Help)->trigger();
        int pagePromptTopic = 0;
        InputDialogs::setHandler([&pagePromptTopic](InputDialogs::Request& request) {
            pagePromptTopic = request.helpTopic;
            return false;
        });
        // Page command 6 opens the page prompt, whose request carries its own help topic, recorded
        // before cancelling.
        f.window->m_Page_Click(6);
        InputDialogs::setHandler({});
        Help::setViewer({});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(pagePromptTopic, 1);
        QVERIFY(shown.first() != pagePromptTopic);
        // The topic opened by the Help command is the one registered for the window.
        QCOMPARE(Help::topicOf(f.window), shown.first());
    }

    // The toolbar's online entries follow their menu items: disabled until their window exists.
    void onlineEntriesFollowTheMenu() {
        MainWindowFixture f;
        // No news window is registered, so both the news menu item and its toolbar entry stay
        // disabled.
        QVERIFY(!frmMain::hasWindow(frmMain::Window::News));
        QVERIFY(!f.window->command(frmMain::Command::News)->isEnabled());
        QVERIFY(!f.window->command(frmMain::Command::OnlineNews)->isEnabled());
        // The toolbar's web entry has the same state as the Web menu item.
        QCOMPARE(f.window->command(frmMain::Command::OnlineWeb)->isEnabled(),
                 f.window->command(frmMain::Command::Web)->isEnabled());
    }

    // Without a browser the support site gives the text every web page gives: its address, to copy.
    void theSupportSiteWithoutABrowserNamesItsAddress() {
        MainWindowFixture f;
        // Records the URLs the window tries to open. setSucceeds(false) makes each attempt fail,
        // as on a system without a browser.
        RecordingDesktop desktop;
        desktop.setSucceeds(false);
        f.window->command(frmMain::Command::Web)->trigger();
        // Exactly one address is attempted, and it must use https.
        QCOMPARE(desktop.openedUrls().size(), 1);
        const QString address = desktop.openedUrls().first().toString();
        QVERIFY(address.startsWith(QStringLiteral("https://")));
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("没有找到可以打开网页的程序。网页的地址是 %1。").arg(address)});
        // The message uses the Information icon.
        QCOMPARE(f.boxes.shown().first().icon, MessageBox::Icon::Information);
    }

    void logOffStartsAgain() {
        MainWindowFixture f;
        // Answers Yes to the log-off question; the window deletes itself, so the pointer is
        // cleared.
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->command(frmMain::Command::ReLogin)->trigger();
        f.window = nullptr;
        // Logging off must not request the end of the program, unlike closing the window.
        QVERIFY(!f.end.requested());
        const RecordSet log = f.data.db().query(QStringLiteral("SELECT Event FROM Log"));
        // Logging off writes one log entry of its own; the fixture's data file holds no earlier
        // log rows.
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.text(0, "Event"), QStringLiteral("注销"));
        // The next start-up runs from the event loop and ends at a new login window.
        frmLogin* login = nullptr;
        // Polls the event loop until a visible login window is among the top-level widgets; the
        // lambda returns it, or null while none is shown yet.
        QTRY_VERIFY((login = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<frmLogin*>(widget); found && found->isVisible())
                    return found;
            return static_cast<frmLogin*>(nullptr);
        }()));
        // Waits until the login window is enabled, so the start-up has finished before it is
        // deleted.
        QTRY_VERIFY(login->isEnabled());
        login->frmLoginEnd = false;
        delete login;
    }
};

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
