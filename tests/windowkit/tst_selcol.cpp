/*
 * Tests frmSelCol, the window where a user picks which columns of a list are shown, in what order
 * and how wide, and saves the choice to selCol. Each test writes a four-row Log layout for tester,
 * calls fill, drives the window through its slots and named controls, then reads the list, the
 * width box, the buttons, result() and the stored rows. currItem, setCurrentRow and highlightedRow
 * count rows from 1, with 0 meaning none. The first row stays shown and first, and cmdOri_Click
 * writes DWidth and DDisplay once confirmed. A failed write leaves every row as it was.
 */
#include "AppError.h"
#include "AppState.h"
#include "Controls.h"
#include "ListSteps.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmSelCol.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The window's controls by name.
namespace {

// Each helper returns the window's child of that type and object name through control<T>.
QPushButton* cmdDown(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdDown"));
}

QPushButton* cmdUP(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdUP"));
}

QListWidget* lstView(const QObject* window) {
    return control<QListWidget>(window, QStringLiteral("lstView"));
}

QLineEdit* txtWidth(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtWidth"));
}

} // namespace

// The chooser on a small "Log" layout of the user "tester":
//   shown:  ID (DSort 1), theTime, Event; hidden: userName.
class tst_SelCol : public QObject {
    Q_OBJECT

    static void makeLayout() {
        // Clears any Log rows the data file holds and makes tester the current user for the rows
        // inserted below.
        TestDataFile::current().db().execute(QStringLiteral("DELETE FROM selCol WHERE TableName = 'Log'"));
        TestDataFile::current().userName = QStringLiteral("tester");
        // Entries per row: field name, caption, width, DSort, Sort, Display. Sort equals DSort in
        // every row, and only userName is hidden.
        const QList<QVariantList> rows = {
            {QStringLiteral("ID"), QStringLiteral("编号"), 60, 1, 1, 1},
            {QStringLiteral("theTime"), QStringLiteral("时间"), 130, 2, 2, 1},
            {QStringLiteral("userName"), QStringLiteral("用户"), 80, 3, 3, 0},
            {QStringLiteral("Event"), QStringLiteral("事件"), 400, 4, 4, 1},
        };
        // DWidth 50 and DDisplay 1 are the same for every row; the binding takes Display, Sort and
        // DSort from the row's last three entries, in reverse.
        for (const QVariantList& row : rows)
            TestDataFile::current().db().execute(
                QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, "
                               "Alignment, Display, Sort, DSort, DWidth, DDisplay) "
                               "VALUES ('tester', 'Log', ?, ?, ?, 0, ?, ?, ?, 50, 1)"),
                {row[0], row[1], row[2], row[5], row[4], row[3]});
    }

    static QStringList captions(const frmSelCol& chooser) {
        QStringList result;
        for (int i = 0; i < lstView(&chooser)->count(); ++i)
            result << lstView(&chooser)->item(i)->text();
        return result;
    }

    static RecordSet stored() {
        // Ordered by DSort, so with the values makeLayout wrote the rows come out as ID, theTime,
        // userName, Event.
        return TestDataFile::current().db().query(QStringLiteral(
            "SELECT FieldName, Width, Sort, Display FROM selCol WHERE userName = 'tester' ORDER BY DSort"));
    }

private slots:
    void fillsShownColumnsFirst() {
        TestDataFile data;
        makeLayout();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        // The shown columns keep their order, and the hidden userName comes last.
        QCOMPARE(captions(chooser), (QStringList{"编号", "时间", "事件", "用户"}));
        // Fill highlights the first row, so the width box shows ID's width, 60.
        QCOMPARE(chooser.currItem(), 1);
        QCOMPARE(txtWidth(&chooser)->text(), QStringLiteral("60"));
    }

    // The buttons and the width box work on the highlighted row, however it got there.
    void buttonsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1; 0: none
        QTest::addColumn<QString>("width");
        QTest::newRow("open") << "open" << 1 << "60";
        QTest::newRow("click") << "click" << 3 << "400";
        // This step ends on row 4, the hidden 用户 column, whose width is 80.
        QTest::newRow("keyboard move") << "key" << 4 << "80";
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0 << "";
        // Row 2 (时间) is clicked, then moved down to row 3, and the highlight moves with it.
        QTest::newRow("moved down") << "down" << 3 << "130";
    }
    void buttonsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        QFETCH(QString, width);
        TestDataFile data;
        makeLayout();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        chooser.show();
        // performCommonStep carries out the steps it knows and returns false otherwise; only
        // "down" is left for the branch below.
        if (ListSteps::performCommonStep(lstView(&chooser), step)) {
            // opened, clicked, moved by key or Ctrl-clicked off
        } else if (step == u"down") {
            ListSteps::clickRow(lstView(&chooser), 2);
            cmdDown(&chooser)->click();
        }
        QCOMPARE(ListSteps::highlightedRow(lstView(&chooser)), highlighted);
        QCOMPARE(chooser.currItem(), highlighted);
        // At most one row is selected, and it is the highlighted one.
        QCOMPARE(lstView(&chooser)->selectedItems().size(), highlighted > 0 ? 1 : 0);
        QCOMPARE(txtWidth(&chooser)->text(), width);
        QCOMPARE(txtWidth(&chooser)->isEnabled(), highlighted > 0);
        // With nothing highlighted, the width box is disabled and so are all four move and show
        // buttons.
        if (highlighted == 0)
            for (QPushButton* button : {cmdUP(&chooser), cmdDown(&chooser),
                                        control<QPushButton>(&chooser, QStringLiteral("cmdShow")),
                                        control<QPushButton>(&chooser, QStringLiteral("cmdHide"))})
                QVERIFY(!button->isEnabled());
    }

    void itemTextColumnStaysShownAndFirst() {
        TestDataFile data;
        makeLayout();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        // After fill, row 1 is highlighted, and the first column can be neither hidden, shown nor
        // moved.
        QVERIFY(!control<QPushButton>(&chooser, QStringLiteral("cmdHide"))->isEnabled());
        QVERIFY(!control<QPushButton>(&chooser, QStringLiteral("cmdShow"))->isEnabled());
        QVERIFY(!cmdUP(&chooser)->isEnabled());
        QVERIFY(!cmdDown(&chooser)->isEnabled());
        // Setting the state in code stands in for a click on the check box; the window puts the
        // check back.
        lstView(&chooser)->item(0)->setCheckState(Qt::Unchecked); // the check box click
        QCOMPARE(lstView(&chooser)->item(0)->checkState(), Qt::Checked);

        // Row 2 cannot go up, because row 1 stays first.
        chooser.setCurrentRow(2); // nothing moves above the first row
        QVERIFY(!cmdUP(&chooser)->isEnabled());
        QVERIFY(cmdDown(&chooser)->isEnabled());
        chooser.setCurrentRow(3);
        QVERIFY(cmdUP(&chooser)->isEnabled());
    }

    void okStoresPositionsWidthsAndDisplay() {
        TestDataFile data;
        makeLayout();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        chooser.setCurrentRow(3); // 事件
        chooser.cmdUP_Click();    // now 编号, 事件, 时间, 用户
        chooser.setCurrentRow(3); // 时间
        chooser.cmdHide_Click();
        chooser.setCurrentRow(4); // 用户
        chooser.cmdShow_Click();
        txtWidth(&chooser)->setText(QStringLiteral("9x"));
        // setText does not emit textEdited, so the signal is emitted by hand to run the window's
        // width handler.
        emit txtWidth(&chooser)->textEdited(QStringLiteral("9x")); // a leading number is taken
        chooser.cmdSure_Click();
        // result() reports that OK was accepted.
        QVERIFY(chooser.result());

        const RecordSet rows = stored();
        // Marks by position, from the fill: 1 (ID), 2 (theTime), 4 (Event), 3 (userName).
        // ID: position 1; Event: position 2; theTime hidden at position 3: that position's mark, 4;
        // userName shown at position 4.
        QCOMPARE(rows.integer(0, QStringLiteral("Sort")), 1);
        // In stored(), row 1 is theTime, now hidden; row 2 is userName, now shown with width 9;
        // row 3 is Event.
        QCOMPARE(rows.integer(1, QStringLiteral("Sort")), 4);
        QCOMPARE(rows.integer(1, QStringLiteral("Display")), 0);
        QCOMPARE(rows.integer(2, QStringLiteral("Sort")), 4);
        QCOMPARE(rows.integer(2, QStringLiteral("Display")), 1);
        QCOMPARE(rows.integer(2, QStringLiteral("Width")), 9);
        QCOMPARE(rows.integer(3, QStringLiteral("Sort")), 2);
    }

    void widthBoxFallsBackOnLetters() {
        TestDataFile data;
        makeLayout();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        txtWidth(&chooser)->setText(QStringLiteral("ab"));
        emit txtWidth(&chooser)->textEdited(QStringLiteral("ab"));
        // "ab" has no leading number, so the box falls back to the highlighted ID row's width.
        QCOMPARE(txtWidth(&chooser)->text(), QStringLiteral("60"));
    }

    void defaultsAndCancel() {
        TestDataFile data;
        makeLayout();
        MessageBoxRecorder boxes;
        {
            frmSelCol chooser(data.db(), data.userName);
            chooser.fill(QStringLiteral("Log"));
            // The recorder answers Cancel to the next message box.
            boxes.queueAnswer(QMessageBox::Cancel);
            chooser.cmdOri_Click();
            QVERIFY(!chooser.result());
            // userName, row 2, still has Display 0, so the cancelled restore wrote nothing.
            QCOMPARE(stored().integer(2, QStringLiteral("Display")), 0);
            QCOMPARE(boxes.shown().first().title, QStringLiteral("恢复默认"));
            // The confirmation box has Cancel as its default button.
            QCOMPARE(boxes.shown().first().defaultButton, QMessageBox::Cancel);

            boxes.queueAnswer(QMessageBox::Ok);
            chooser.cmdOri_Click();
            // After OK the window is accepted, and below every row holds DWidth 50 and DDisplay 1
            // as its Width and Display.
            QVERIFY(chooser.result());
        }
        const RecordSet rows = stored();
        for (qint64 i = 0; i < rows.rowCount(); ++i) {
            QCOMPARE(rows.integer(i, QStringLiteral("Width")), 50);
            QCOMPARE(rows.integer(i, QStringLiteral("Display")), 1);
        }

        frmSelCol cancelled(data.db(), data.userName);
        cancelled.fill(QStringLiteral("Log"));
        // The Cancel button closes the window with a false result.
        control<QPushButton>(&cancelled, QStringLiteral("cmdCancel"))->click();
        QVERIFY(!cancelled.result());
    }

    void failedWriteChangesNothing() {
        TestDataFile data;
        makeLayout();
        // The trigger aborts any update of the Event row, so a save that touches Event fails.
        data.db().execute(
            QStringLiteral("CREATE TRIGGER refuse_event BEFORE UPDATE ON selCol "
                           "WHEN OLD.FieldName = 'Event' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
        const RecordSet before = stored();
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        chooser.setCurrentRow(2);
        chooser.cmdHide_Click();
        chooser.cmdSure_Click();
        QVERIFY(!chooser.result());
        const RecordSet after = stored();
        // Every row keeps its Sort and Display, not just Event's row, so no part of the failed
        // save remains.
        for (qint64 i = 0; i < before.rowCount(); ++i) {
            QCOMPARE(after.integer(i, QStringLiteral("Sort")), before.integer(i, QStringLiteral("Sort")));
            QCOMPARE(after.integer(i, QStringLiteral("Display")),
                     before.integer(i, QStringLiteral("Display")));
        }
    }

    void emptyChooser() {
        TestDataFile data;
        // For nobody, the test expects an empty list.
        data.userName = QStringLiteral("nobody");
        frmSelCol chooser(data.db(), data.userName);
        chooser.fill(QStringLiteral("Log"));
        QCOMPARE(lstView(&chooser)->count(), 0);
        QVERIFY(!cmdUP(&chooser)->isEnabled());
        QVERIFY(!txtWidth(&chooser)->isEnabled());
        // Moving with no rows does nothing, and OK still accepts.
        chooser.cmdUP_Click();
        chooser.cmdSure_Click();
        QVERIFY(chooser.result());
    }
};

QTEST_MAIN(tst_SelCol)
#include "tst_selcol.moc"
