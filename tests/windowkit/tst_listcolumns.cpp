/*
 * Checks how loadListColumns and saveListColumns turn one user's selCol rows for a table into the
 * columns of a ListView, and write them back. Each test opens a TestDataFile, writes a small
 * layout, loads it into a fresh view, and compares keys, captions, tags, widths and display
 * positions. Loading keeps only rows with Display set, in DSort order, and puts each row's Sort in
 * the column's tag. arrangeColumnsByTag then orders the header by those tags.
 */
#include "AppState.h"
#include "ListColumns.h"
#include "ListView.h"
#include "TestDataFile.h"

#include <QHeaderView>
#include <QtTest>

class tst_ListColumns : public QObject {
    Q_OBJECT

    static void makeLayout(const QString& user) {
        // FieldName, caption, width, DSort, Sort, Display
        const QList<QVariantList> rows = {
            {QStringLiteral("ID"), QStringLiteral("序号"), 60, 1, 3, 1},
            {QStringLiteral("theTime"), QStringLiteral("时间"), 120, 2, 1, 1},
            {QStringLiteral("userName"), QStringLiteral("用户"), 80, 3, 2, 1},
            {QStringLiteral("theType"), QStringLiteral("类型"), 50, 4, 4, 0},
        };
        // The binding list maps the row's entries onto the placeholders. Display and DDisplay both
        // take the Display flag, Sort and DSort take their own entries, and DWidth repeats the
        // width, so each default equals the layout itself.
        for (const QVariantList& row : rows)
            TestDataFile::current().db().execute(
                QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, "
                               "Alignment, Display, Sort, DSort, DWidth, DDisplay) "
                               "VALUES (?, 'Log', ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                {user, row[0], row[1], row[2], row[5], row[4], row[3], row[2], row[5]});
    }

    static QStringList keys(const ListView& list) {
        QStringList result;
        // Walks logical indexes, so the result shows the order of loading, not the order on
        // screen.
        for (int i = 0; i < list.columnCountOfHeaders(); ++i)
            result << list.columnAt(i).key;
        return result;
    }

private slots:
    void loadsDisplayedColumnsInDefaultOrder() {
        TestDataFile data;
        // Removes any Log rows the data file already holds, so only the four rows written below
        // are loaded.
        data.db().execute(QStringLiteral("DELETE FROM selCol WHERE TableName = 'Log'"));
        data.userName = QStringLiteral("tester");
        makeLayout(data.userName);
        ListView list;
        loadListColumns(data.db(), data.userName, QStringLiteral("Log"), &list);
        // theType is left out because its Display is 0; the other three follow DSort 1, 2, 3.
        QCOMPARE(keys(list), (QStringList{"ID", "theTime", "userName"}));
        QCOMPARE(list.columnAt(0).caption, QStringLiteral("序号"));
        // Tag 3 is ID's Sort value, not its place in the list.
        QCOMPARE(list.columnAt(0).tag, 3);
        QCOMPARE(list.columnWidthPixels(1), 120);

        list.arrangeColumnsByTag();
        QCOMPARE(list.displayPosition(1), 1); // theTime, Sort 1
        QCOMPARE(list.displayPosition(2), 2);
        // ID has Sort 3, so it ends up last on screen although it loads first.
        QCOMPARE(list.displayPosition(0), 3);
    }

    void roundTripTouchesOnlyThisUsersRows() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM selCol WHERE TableName = 'Log'"));
        // An identical layout for another user lets the test check that saving leaves that user's
        // rows alone.
        makeLayout(QStringLiteral("other"));
        data.userName = QStringLiteral("tester");
        makeLayout(data.userName);

        ListView list;
        loadListColumns(data.db(), data.userName, QStringLiteral("Log"), &list);
        list.header()->resizeSection(2, 100);
        // The order on screen becomes userName, ID, theTime, which the reload below shows as
        // positions 1, 2, 3.
        list.header()->moveSection(list.header()->visualIndex(2), 0); // userName to the front
        saveListColumns(data.db(), data.userName, QStringLiteral("Log"), &list);

        ListView again;
        loadListColumns(data.db(), data.userName, QStringLiteral("Log"), &again);
        again.arrangeColumnsByTag();
        QCOMPARE(again.columnWidthPixels(2), 100);
        QCOMPARE(again.displayPosition(2), 1);
        QCOMPARE(again.displayPosition(0), 2);
        QCOMPARE(again.displayPosition(1), 3);

        const RecordSet other = data.db().query(QStringLiteral(
            "SELECT Width, Sort FROM selCol WHERE userName = 'other' AND FieldName = 'userName'"));
        QCOMPARE(other.integer(0, QStringLiteral("Width")), 80);
        // Width 80 and Sort 2 are the values makeLayout wrote for that user, unchanged by tester's
        // save.
        QCOMPARE(other.integer(0, QStringLiteral("Sort")), 2);
        const RecordSet hidden = data.db().query(
            QStringLiteral("SELECT Sort FROM selCol WHERE userName = 'tester' AND FieldName = 'theType'"));
        // theType is not in the view, yet its row keeps Sort 4 after the save.
        QCOMPARE(hidden.integer(0, QStringLiteral("Sort")), 4);
    }

    void userWithoutRowsGetsNoColumns() {
        TestDataFile data;
        data.userName = QStringLiteral("nobody");
        ListView list;
        loadListColumns(data.db(), data.userName, QStringLiteral("Supplier"), &list);
        // The test expects no columns for this user and table.
        QCOMPARE(list.columnCountOfHeaders(), 0);
    }
};

QTEST_MAIN(tst_ListColumns)
#include "tst_listcolumns.moc"
