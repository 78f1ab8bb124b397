/*
 * Drives class maintenance on the main window through MainWindowFixture: adding, renaming and
 * deleting big and small classes, and the tree built from them. Answers fills in the name dialogs
 * by swapping in an InputDialogs handler for its lifetime. The fixture's message-box recorder
 * queues Yes or No answers and captures every text shown. Results are checked in the data file's
 * tables through bigClassNames and direct queries, and in the tree by node keys such as 2B and 3S.
 * Two tests open a second Database on the same file to change it while a dialog or question is
 * open, as another copy of the program would.
 */
#include "DataFileKey.h"
#include "Database.h"
#include "InputDialogs.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"
#include "TreeKeys.h"

#include <QTreeWidget>
#include <QtTest>

// Class maintenance from the main window's class menu.
class tst_Classes : public QObject {
    Q_OBJECT

    // Answers the name dialogs in turn and records what each proposed.
    struct Answers {
        // The handler records each dialog's proposed text and sort before answering, and returns
        // false, as a cancel, once the names run out, so a dialog reopened after the last name
        // ends the action.
        explicit Answers(QStringList names)
            : m_names(std::move(names)) {
            InputDialogs::setHandler([this](InputDialogs::Request& request) {
                proposals << request.text;
                sorts << request.sort;
                if (m_names.isEmpty())
                    return false;
                request.text = m_names.takeFirst();
                return true;
            });
        }
        // Clearing the handler keeps these answers from reaching dialogs in later tests.
        ~Answers() { InputDialogs::setHandler({}); }
        QStringList proposals;
        QList<int> sorts;

    private:
        QStringList m_names;
    };

    // Reads through TestDataFile::current(), ordered by ID, so newly added classes come last.
    static QStringList bigClassNames() {
        const RecordSet rows =
            TestDataFile::current().db().query(QStringLiteral("SELECT Name FROM BigClass ORDER BY ID"));
        QStringList names;
        for (qint64 i = 0; i < rows.rowCount(); ++i)
            names << rows.text(i, "Name");
        return names;
    }

private slots:
    void addBigClass() {
        MainWindowFixture f;
        Answers answers(
            {QStringLiteral(" 电子产品 "), QStringLiteral(" o'ffice "), QString(21, QChar(0x4E2D))});
        f.window->m_addBigClass_Click();
        // A duplicate (other letter case counts too) reopens the dialog with the cleaned name.
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("该大类已经存在，请用其他名称！")});
        // The first dialog proposes nothing; the reopened one proposes the duplicate with its
        // spaces trimmed.
        QCOMPARE(answers.proposals, (QStringList{"", "电子产品"}));
        QCOMPARE(answers.sorts.first(), 3); // the largest sort plus one
        // The second answer is stored trimmed, upper-cased and without its apostrophe.
        QCOMPARE(bigClassNames(), (QStringList{"办公用品", "电子产品", "OFFICE"}));
        // The new class gets ID 3, so its tree key is 3B.
        QCOMPARE(f.window->nodeAt(7)->data(0, TreeKeyRole).toString(), QStringLiteral("3B"));

        f.boxes.clear();
        f.window->m_addBigClass_Click(); // 21 Chinese characters: 42 bytes
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("最长为40个字节(20个汉字内)！")});
        // Still three rows: the over-long name is refused, and with no names left any reopened
        // dialog cancels.
        QCOMPARE(bigClassNames().size(), 3);
    }

    void smallClassNameMayRepeatUnderAnotherBigClass() {
        MainWindowFixture f;
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        Answers answers({QStringLiteral("纸张"), QStringLiteral("电脑")});
        f.window->m_addSmallClass_Click();
        QVERIFY(f.boxes.shown().isEmpty());
        // The new small class takes sort 4 and ID 4 under big class 2, though its name is used
        // under another big class.
        QCOMPARE(answers.sorts.first(), 4);
        const RecordSet row =
            f.data.db().query(QStringLiteral("SELECT BigClass FROM SmallClass WHERE ID = 4"));
        QCOMPARE(row.integer(0, "BigClass"), 2);
        // The second name already exists within big class 2, so it is refused.
        f.window->m_addSmallClass_Click();
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("该小类已经存在于所在的大类中，请用其他名称！")});
    }

    void renameKeepsOrReopens() {
        MainWindowFixture f;
        f.window->TreeView_NodeClick(f.window->nodeByKey("1B"));
        Answers answers({QStringLiteral("电子产品"), QStringLiteral("办公 用品")});
        f.window->m_Class_Click(1);
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("该大类已经存在，请用其他名称！")});
        // After the refusal the dialog offers the stored name again, not the rejected one.
        QCOMPARE(answers.proposals, (QStringList{"办公用品", "办公用品"})); // the stored name again
        // The inner space is kept, in the table and on the tree node alike.
        QCOMPARE(bigClassNames().first(), QStringLiteral("办公 用品"));
        QCOMPARE(f.window->nodeByKey("1B")->text(0), QStringLiteral("办公 用品"));
    }

    void deleteRefusedWhileDrawn() {
        MainWindowFixture f;
        // A draw of supplier 2 in project P1 marks big class 1 as used, so its delete is refused
        // after the first Yes.
        f.data.db().execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P1', 2)"));
        f.window->TreeView_NodeClick(f.window->nodeByKey("1B"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->m_Class_Click(2);
        QCOMPARE(f.boxes.texts().last(), QStringLiteral("该组有的供应商参与过相关项目，不允许删除该组！"));
        QCOMPARE(bigClassNames().size(), 2);
    }

    // Another copy of the program saves a draw of one of the class's suppliers while
    // the second question is open: the delete refuses and keeps every row.
    void deleteRefusedWhenDrawnMeanwhile() {
        MainWindowFixture f;
        Database other;
        other.open(f.data.db().path(), DataFileKey::builtIn());
        // The lowest supplier ID of big class 2 is the one the other connection records as drawn.
        const qint64 drawn =
            f.data.db()
                .query(QStringLiteral("SELECT min(ID) AS id FROM Supplier WHERE bigClass = 2"))
                .integer(0, "id");
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.boxes.queueAnswer(QMessageBox::Yes);
        // The hook runs while each box is shown; the draw is inserted only at the second question,
        // after the first check has passed.
        f.boxes.whileShown([&](const MessageBox::Request& request) {
            if (request.text.startsWith(QStringLiteral("该类可以被完全删除")))
                other.execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P2', ?)"),
                              {drawn});
        });
        f.window->m_Class_Click(2);
        QCOMPARE(f.boxes.texts().last(), QStringLiteral("该组有的供应商参与过相关项目，不允许删除该组！"));
        QCOMPARE(bigClassNames().size(), 2);
        // All five suppliers and the class's single small class remain, and the window is enabled
        // again after the refusal.
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Supplier")).integer(0, "n"), 5);
        QCOMPARE(f.data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM SmallClass WHERE BigClass = 2"))
                     .integer(0, "n"),
                 1);
        QVERIFY(f.window->isEnabled());
    }

    // The big class goes in another copy of the program while the name is typed:
    // no small class is stored pointing at nothing.
    void smallClassNotAddedToARemovedBigClass() {
        MainWindowFixture f;
        Database other;
        other.open(f.data.db().path(), DataFileKey::builtIn());
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        // The big class is removed from under the open dialog, before the name comes back.
        InputDialogs::setHandler([&](InputDialogs::Request& request) {
            other.execute(QStringLiteral("DELETE FROM BigClass WHERE ID = 2"));
            request.text = QStringLiteral("显示器");
            return true;
        });
        f.window->m_addSmallClass_Click();
        InputDialogs::setHandler({});
        QCOMPARE(f.data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM SmallClass WHERE Name = '显示器'"))
                     .integer(0, "n"),
                 0);
        QCOMPARE(f.boxes.shown().size(), 1);
        QVERIFY(f.boxes.texts().first().startsWith(QStringLiteral("所选的大类已被删除")));
        // The tree is left as it was: node 2B still has its one small class.
        QCOMPARE(f.window->nodeByKey("2B")->childCount(), 1);
    }

    void deleteBigClassWithItsSuppliers() {
        MainWindowFixture f;
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.window->m_Class_Click(2);
        QCOMPARE(bigClassNames(), QStringList{"办公用品"});
        // Five suppliers become three, and the class's small classes go with it.
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Supplier")).integer(0, "n"), 3);
        QCOMPARE(f.data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM SmallClass WHERE BigClass = 2"))
                     .integer(0, "n"),
                 0);
        // The node before it is clicked: the first big class.
        QCOMPARE(f.window->currBig, 1);
        // The list then shows three names.
        QCOMPARE(f.listedNames().size(), 3);
    }

    void failedDeleteChangesNothing() {
        MainWindowFixture f;
        // The trigger aborts every delete from BigClass, so the delete fails partway.
        f.data.db().execute(QStringLiteral("CREATE TRIGGER keep_classes BEFORE DELETE ON BigClass "
                                           "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
        f.window->TreeView_NodeClick(f.window->nodeByKey("2B"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.boxes.queueAnswer(QMessageBox::Yes);
        f.boxes.queueAnswer(QMessageBox::No); // the error report's offer
        f.window->m_Class_Click(2);
        QVERIFY(f.boxes.texts().last().startsWith(QStringLiteral("错误位置:主窗体--删除类别")));
        // Suppliers stay at five, so whatever the delete did before the abort is undone along with
        // it.
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Supplier")).integer(0, "n"), 5);
        QCOMPARE(bigClassNames().size(), 2);
        // The window is enabled again after the error.
        QVERIFY(f.window->isEnabled());
    }

    void orphanSmallClassIsSkipped() {
        MainWindowFixture f;
        // Small class 9 points at big class 99, which has no row.
        f.data.db().execute(
            QStringLiteral("INSERT INTO SmallClass (ID, Name, BigClass, Sort) VALUES (9, '孤儿', 99, 0)"));
        f.window->m_Class_Click(4);
        QVERIFY(f.boxes.shown().isEmpty());
        // No node is made for the orphan and no message is shown.
        QVERIFY(!f.window->nodeByKey("9S"));
        QVERIFY(f.window->nodeByKey("3S")); // the ones after it still show
    }
};

QTEST_MAIN(tst_Classes)
#include "tst_classes.moc"
