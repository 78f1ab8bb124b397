/*
 * Tests RowListModel, a table model given its columns with appendColumn and then all its rows at
 * once as a Rows batch built with addRow and addCell. Each row carries an id, a kind and a key
 * besides its cells. Column 0 exposes these through KeyRole, IdRole and KindRole and shows the
 * kind's icon; the other columns give only text and alignment. The tests cover display, long
 * batches, row removal, and how changing the columns affects the rows.
 */
#include "RowListModel.h"

#include <QPixmap>
#include <QtTest>

class tst_RowListModel : public QObject {
    Q_OBJECT

    static QIcon filled(Qt::GlobalColor colour) {
        // A one-colour picture lets a test tell which kind's icon a cell shows from a single
        // pixel.
        QPixmap picture(16, 16);
        picture.fill(colour);
        return QIcon(picture);
    }

    // Three columns, the middle one right-aligned; rows keyed by their stored number.
    static void fill(RowListModel& model) {
        model.appendColumn(QStringLiteral("编号"), Qt::AlignLeft | Qt::AlignVCenter);
        model.appendColumn(QStringLiteral("名称"), Qt::AlignRight | Qt::AlignVCenter);
        model.appendColumn(QStringLiteral("备注"), Qt::AlignLeft | Qt::AlignVCenter);
        // The first two numbers are the column count and the row count, matching Rows(2, count) in
        // the long-list test.
        RowListModel::Rows rows(3, 3, true);
        const QStringList numbers{QStringLiteral(" A1 "), QStringLiteral("B2"), QStringLiteral("C3")};
        for (int row = 0; row < 3; ++row) {
            // Each row gets id 100 + row, kind 0, 1, 0 in turn, and a key equal to its first cell,
            // blanks included.
            rows.addRow(100 + row, quint8(row % 2), numbers[row]);
            rows.addCell(numbers[row]);
            rows.addCell(QStringLiteral("项目%1").arg(row + 1));
            // Row 1 gets a null remark, which reads back as an empty string.
            rows.addCell(row == 1 ? QString() : QStringLiteral("备注%1").arg(row + 1));
        }
        model.setRows(std::move(rows));
    }

    static QStringList row(const RowListModel& model, int row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        // After the cells come the row values read from column 0, in key, id, kind order.
        cells << model.index(row, 0).data(RowListModel::KeyRole).toString()
              << model.index(row, 0).data(RowListModel::IdRole).toString()
              << model.index(row, 0).data(RowListModel::KindRole).toString();
        return cells;
    }

private slots:
    void showsCellsAndRowValues() {
        RowListModel model;
        // The icons are indexed by kind, so row 1, of kind 1, shows the blue one.
        model.setKindIcons({filled(Qt::red), filled(Qt::blue)});
        fill(model);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(row(model, 0), (QStringList{" A1 ", "项目1", "备注1", " A1 ", "100", "0"}));
        QCOMPARE(row(model, 1), (QStringList{"B2", "项目2", "", "B2", "101", "1"}));
        QCOMPARE(model.index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        // Only column 0 carries the picture of the row's kind and the row's values.
        QCOMPARE(model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage().pixel(8, 8),
                 QColor(Qt::blue).rgb());
        QVERIFY(!model.index(1, 1).data(Qt::DecorationRole).isValid());
        QVERIFY(!model.index(1, 1).data(RowListModel::IdRole).isValid());

        // Trimming changes only what column 0 shows; keyAt still returns the key with its blanks.
        model.setFirstColumnTrimmed(true);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A1"));
        QCOMPARE(model.keyAt(0), QStringLiteral(" A1 "));
    }

    // A long list whose later rows outgrow the room its first rows asked for
    // keeps every cell, in UTF-8 from a view and from a string.
    void longListWithLongerLaterRows() {
        RowListModel model;
        model.appendColumn(QStringLiteral("名称"), Qt::AlignLeft);
        model.appendColumn(QStringLiteral("备注"), Qt::AlignLeft);
        const int count = 1000;
        RowListModel::Rows rows(2, count);
        const auto name = [](int row) {
            // Rows 0 to 99 get short names; later rows get a long name repeated five times.
            return row < 100 ? QStringLiteral("项%1").arg(row)
                             : QStringLiteral("很长的项目名称%1").arg(row).repeated(5);
        };
        for (int row = 0; row < count; ++row) {
            rows.addRow(row);
            // The string_view points into a temporary UTF-8 buffer that lives only until the end
            // of this statement.
            rows.addCell(std::string_view(name(row).toUtf8().constData()));
            rows.addCell(QStringLiteral("备注%1").arg(row));
        }
        model.setRows(std::move(rows));
        QCOMPARE(model.rowCount(), count);
        // Checks both ends, the rows either side of the switch at 100, 63 and 64, and one row in
        // the middle.
        for (const int row : {0, 63, 64, 99, 100, 500, count - 1}) {
            QCOMPARE(model.index(row, 0).data().toString(), name(row));
            QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("备注%1").arg(row));
            // addRow(row) gave only an id, so each id equals its row.
            QCOMPARE(model.idAt(row), row);
        }
    }

    // Rows keep their own cells, whichever row goes before them.
    void removingARowKeepsTheOthers_data() {
        QTest::addColumn<int>("removed");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
        // Removing index 3 of a three-row model is expected to change nothing.
        QTest::newRow("past the end") << 3;
    }
    void removingARowKeepsTheOthers() {
        QFETCH(int, removed);
        RowListModel model;
        fill(model);
        // The rows are captured before the removal; the expected result is this list less the
        // removed row.
        QList<QStringList> expected{row(model, 0), row(model, 1), row(model, 2)};
        if (removed < 3)
            expected.removeAt(removed);
        model.removeRowAt(removed);
        QList<QStringList> left;
        for (int shown = 0; shown < model.rowCount(); ++shown)
            left << row(model, shown);
        QCOMPARE(left, expected);
    }

    // New columns drop the rows read for the old ones; rows past the end answer nothing.
    void columnsChangeDropsTheRows() {
        RowListModel model;
        fill(model);
        model.appendColumn(QStringLiteral("日期"), Qt::AlignLeft);
        // Appending a column empties the rows read for the old columns.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 4);
        // Row 0 no longer exists, so idAt answers 0 and keyAt an empty string.
        QCOMPARE(model.idAt(0), qint64(0));
        QCOMPARE(model.keyAt(0), QString());
        model.clearColumns();
        QCOMPARE(model.columnCount(), 0);
    }
};

QTEST_MAIN(tst_RowListModel)
#include "tst_rowlistmodel.moc"
