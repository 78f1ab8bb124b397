/*
 * Drives the main window's supplier commands (copy, paste, delete, the clipboard view and clear,
 * and commands with no row) through a MainWindowFixture over a test data file. Each check reads
 * back the database, the window's clipboard, the queued message boxes or the list's highlight.
 * selectRows sets the list's selection by one-based row number. count turns an SQL condition into
 * a row count of Supplier. Answers for message boxes are queued on f.boxes before the command that
 * asks, and the shown texts are read afterwards.
 */
#include "Controls.h"
#include "DataFileKey.h"
#include "HighlightedRow.h"
#include "ListSteps.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "RowListModel.h"
#include "SupplierListView.h"
#include "TestDataFile.h"

#include <QListView>
#include <QtTest>

class tst_SupplierCommands : public QObject {
    Q_OBJECT

    static void selectRows(frmMain* window, std::initializer_list<int> rows) {
        // Clearing first makes the selection exactly the given rows rather than adding them to
        // whatever the fixture had selected.
        control<SupplierListView>(window, QStringLiteral("lstView"))->clearSelection();
        for (int row : rows)
            control<SupplierListView>(window, QStringLiteral("lstView"))
                ->selectionModel()
                ->select(
                    control<SupplierListView>(window, QStringLiteral("lstView"))->model()->index(row - 1, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The condition is appended as it stands after WHERE, so "1=1" counts every supplier; the
    // result is column n of the first row.
    static qint64 count(const QString& where) {
        return TestDataFile::current()
            .db()
            .query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE ") + where)
            .integer(0, "n");
    }

private slots:
    // Runs once before any test slot, so every fixture can build its windows.
    void initTestCase() { MainWindowFixture::registerAllWindows(); }

    void copyAndPasteIntoTheSelectedClass() {
        MainWindowFixture f;
        // Gives supplier 2 non-zero counters and extra fields so the copy can be seen to reset
        // selNum and absentNum while keeping Money and U3.
        f.data.db().execute(QStringLiteral(
            "UPDATE Supplier SET selNum = 4, absentNum = 2, Money = 12.5, U3 = '主营' WHERE ID = 2"));
        f.window->showListAt(1);
        selectRows(f.window, {2, 4});
        f.window->m_Supplier_Click(8);
        QCOMPARE(f.window->clipboard(), (QList<qint64>{2, 4}));
        QVERIFY(f.window->command(frmMain::Command::SupplierPaste)->isEnabled());

        // Node "2B" is the tree node of big class 2, as the copy's bigClass 2 and smallClass 0
        // show.
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        f.window->m_Supplier_Click(9);
        f.window->m_Supplier_Click(9);
        const RecordSet copies =
            f.data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID > 5 ORDER BY ID"));
        // Two copied rows pasted twice give four new rows, all with IDs above the five the fixture
        // starts with.
        QCOMPARE(copies.rowCount(), 4);
        QCOMPARE(copies.text(0, "Name"), QStringLiteral("晨光文具"));
        QCOMPARE(copies.integer(0, "bigClass"), 2);
        QCOMPARE(copies.integer(0, "smallClass"), 0);
        QCOMPARE(copies.integer(0, "selNum"), 0);
        QCOMPARE(copies.integer(0, "absentNum"), 0);
        QCOMPARE(copies.integer(0, "Enabled"), 1);
        QCOMPARE(copies.value(0, "Money").toDouble(), 12.5);
        QCOMPARE(copies.text(0, "U3"), QStringLiteral("主营"));
        QCOMPARE(copies.text(0, "Code"), QStringLiteral("A-002"));
        // Pasting leaves the list on the page it was showing.
        QCOMPARE(f.window->currPage, 1);
    }

    // Rows picked with the mouse count in every view of the list, the icon views selecting only the name.
    void copyTakesTheRowsPickedInEveryView_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("large icons") << 0;
        QTest::newRow("list") << 2;
        QTest::newRow("details") << 3;
    }
    // View 3 is the details list (lstView); the other view indexes show lstIcons, so clicks go to
    // whichever widget is on show.
    void copyTakesTheRowsPickedInEveryView() {
        QFETCH(int, view);
        MainWindowFixture f;
        f.window->show();
        f.window->m_Show_Click(view);
        QAbstractItemView* shown =
            view == 3
                ? static_cast<QAbstractItemView*>(
                      control<SupplierListView>(f.window, QStringLiteral("lstView")))
                : static_cast<QAbstractItemView*>(control<QListView>(f.window, QStringLiteral("lstIcons")));
        ListSteps::clickRow(shown, 4);
        // The Control modifier adds row 2 to the pick instead of replacing row 4; the clipboard
        // still comes out as {2, 4}, not in click order.
        ListSteps::clickRow(shown, 2, Qt::ControlModifier);
        f.window->m_Supplier_Click(8);
        QCOMPARE(f.window->clipboard(), (QList<qint64>{2, 4}));
    }

    // Each row pairs a tree node key with the SQL that deletes the class that node stands for.
    void pasteIntoAClassDeletedMeanwhileStoresNothing_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("deletion");
        QTest::newRow("big class") << "2B"
                                   << "DELETE FROM BigClass WHERE ID = 2";
        QTest::newRow("small class") << "3S"
                                     << "DELETE FROM SmallClass WHERE ID = 3";
    }
    void pasteIntoAClassDeletedMeanwhileStoresNothing() {
        QFETCH(QString, node);
        QFETCH(QString, deletion);
        MainWindowFixture f;
        selectRows(f.window, {1, 2});
        f.window->m_Supplier_Click(8);
        f.window->TreeView_NodeClick(f.window->nodeByKey(node));
        {
            // Another copy of the program on the same data file deletes the class.
            Database other;
            other.open(f.data.dataFile(), DataFileKey::builtIn());
            other.execute(deletion);
        }
        f.window->m_Supplier_Click(9);
        // All five suppliers remain: the paste into the vanished class stored no row.
        QCOMPARE(count(QStringLiteral("1=1")), 5);
        QCOMPARE(f.boxes.texts().last(),
                 QStringLiteral("所选的类别已被删除（可能由另一个正在运行的程序删除），没有粘贴任何供应商。"
                                "请刷新后重新选择类别。"));
        // The aborted paste leaves no transaction open on the window's connection.
        QVERIFY(!f.data.db().inTransaction());
    }

    void deleteSkipsDrawnAndMissingSuppliers() {
        MainWindowFixture f;
        // Linking supplier 2 to project P1 makes it one that deletion must skip.
        f.data.db().execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P1', 2)"));
        f.data.db().execute(
            QStringLiteral("DELETE FROM Supplier WHERE ID = 3")); // still listed, already gone
        selectRows(f.window, {1, 2, 3, 4});
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->m_Supplier_Click(4);
        // Of the four selected, 1 and 4 are deleted, 3 was already gone, and 2 is named in the
        // message that follows.
        QCOMPARE(count(QStringLiteral("1=1")), 2); // 2 stays (drawn), 5 was not selected
        QCOMPARE(f.boxes.texts().last(),
                 QStringLiteral("晨光文具; "
                                "供应商参与过相关的项目，无法被删除，除非删除其参与的项目。建议建立一个“回收"
                                "站”类别，将不再用到的供应商转到该类中。"));
        // The confirmation offers No as its default button, so pressing Enter does not delete.
        QCOMPARE(f.boxes.shown().first().defaultButton, QMessageBox::No);
    }

    // The highlight stays by the deleted row: on the row above it, or on the first
    // when the first was deleted; a second Delete never offers a far row.
    void deleteLeavesTheHighlightBesideTheDeletedRow_data() {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("highlighted");
        QTest::newRow("middle") << 3 << 2;
        QTest::newRow("last") << 5 << 4;
        QTest::newRow("first") << 1 << 1;
    }
    void deleteLeavesTheHighlightBesideTheDeletedRow() {
        QFETCH(int, deleted);
        QFETCH(int, highlighted);
        MainWindowFixture f;
        auto* list = control<SupplierListView>(f.window, QStringLiteral("lstView"));
        // Only the highlight is set, with no selection, so the delete acts on the highlighted row.
        HighlightedRow::of(list)->setPosition(deleted);
        // Read before the delete. For "first", the ID now at row 2 becomes row 1 after the delete.
        // Otherwise, the row above the deleted one keeps its place, so its ID is read at the same
        // position.
        const qint64 nextId = list->rows()->idAt(deleted == 1 ? 1 : highlighted - 1);
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->m_Supplier_Click(4);
        QCOMPARE(count(QStringLiteral("1=1")), 4);
        QCOMPARE(HighlightedRow::of(list)->position(), highlighted);
        QCOMPARE(list->rows()->idAt(highlighted - 1), nextId);
    }

    void deleteAnsweredNoKeepsEverything() {
        MainWindowFixture f;
        selectRows(f.window, {1});
        // Answering No must leave all five suppliers in place.
        f.boxes.queueAnswer(QMessageBox::No);
        f.window->m_Supplier_Click(4);
        QCOMPARE(count(QStringLiteral("1=1")), 5);
    }

    void clipboardViewAndClear() {
        MainWindowFixture f;
        f.window->m_ClipBoard_Click(0);
        QCOMPARE(f.boxes.texts().last(), QStringLiteral("剪贴板无任何内容"));
        selectRows(f.window, {4});
        f.window->m_Supplier_Click(8);
        f.window->m_ClipBoard_Click(0);
        // The view lists a header, a rule of 20 box-drawing characters, and each held ID
        // zero-padded to four digits beside its name.
        QCOMPARE(f.boxes.texts().last(), QStringLiteral("ID号           供应商名称\n") +
                                             QString(20, QChar(0x2500)) +
                                             QStringLiteral("\n0004       联想电脑\n\n"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->m_ClipBoard_Click(1);
        QVERIFY(f.window->clipboard().isEmpty());
        // Emptying the clipboard also disables Paste.
        QVERIFY(!f.window->command(frmMain::Command::SupplierPaste)->isEnabled());
    }

    void commandsWithoutARowDoNothing() {
        MainWindowFixture f;
        f.data.db().execute(QStringLiteral("DELETE FROM Supplier"));
        f.window->showListAt(1);
        // With no rows the current item is -1 and the status bar counts zero pages.
        QCOMPARE(f.window->currItem, -1);
        QCOMPARE(f.window->statusText(3), QStringLiteral("第 0 页 | 共 0 页"));
        f.window->m_Supplier_Click(0);
        f.window->m_Supplier_Click(3);
        f.window->m_Supplier_Click(4);
        f.window->m_Supplier_Click(12);
        // None of these commands raises a message box when there is no row.
        QVERIFY(f.boxes.shown().isEmpty());
        QVERIFY(!f.window->command(frmMain::Command::SupplierDelete)->isEnabled());
    }
};

// QTEST_MAIN creates a full QApplication, which the window's widgets need.
QTEST_MAIN(tst_SupplierCommands)
#include "tst_suppliercommands.moc"
