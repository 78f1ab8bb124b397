/*
 * Checks that realListCellText spells each double exactly as QString::number(value, 'g', 15) does.
 * It runs first over a fixed table of edge values: signed zero, integers of 15 and 18 digits,
 * small fractions, the extremes, both infinities and NaN. It then runs over 600000 seeded random
 * values. It also checks that listCellUtf8 turns each kind of stored cell, read through
 * Database::forEachRowView, into the expected UTF-8 text.
 */
#include "Database.h"
#include "ListCellText.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

// A list writes a floating-point value as QString::number(value, 'g', 15) would:
// up to 15 significant digits, no trailing zeros, the exponent form where Qt uses it.
class tst_ListCellText : public QObject {
    Q_OBJECT

private slots:
    void realsAreWrittenAsQtWritesThem_data() {
        QTest::addColumn<double>("value");
        const double cases[] = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                100.0,
                                123.45,
                                1234567.891,
                                0.1 + 0.2,
                                1.0 / 3.0,
                                2.0 / 3.0,
                                999999999999999.0,
                                1e15,
                                123456789012345678.0,
                                0.0001,
                                0.00012345,
                                0.00001,
                                1e-300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
        // Each row is named by its value printed with 17 significant digits, enough to tell any
        // two doubles apart, so a failing row names the exact double even when two cases print
        // alike with 15 digits.
        for (const double value : cases)
            QTest::addRow("%.17g", value) << value;
    }

    void realsAreWrittenAsQtWritesThem() {
        QFETCH(double, value);
        QCOMPARE(realListCellText(value), QString::number(value, 'g', 15));
    }

    // Amounts, and values of few and of many digits over every magnitude, spelled as Qt spells them.
    void manyRealsAgreeWithQt() {
        // The fixed seed makes every run draw the same values, so any mismatch can be reproduced.
        QRandomGenerator random(20261215);
        for (int n = 0; n < 200000; ++n) {
            // Whole cents from 0 to 999999.99: a draw of 12345 gives 123.45.
            const double amount = double(random.bounded(100000000)) / 100.0;
            // A full-precision fraction in [0, 1) scaled by 2 to a power from -60 to 59, with a
            // random sign, so many binary magnitudes are covered.
            const double anyMagnitude =
                std::ldexp(random.generateDouble(), random.bounded(-60, 60)) * (random.bounded(2) ? 1 : -1);
            // One to six digits times a power of ten from 1e-12 to 1e19, so values with few
            // significant digits cross the point where Qt switches between the fixed and the
            // exponent form.
            const double fewDigits =
                double(random.bounded(1, 1000000)) * std::pow(10.0, random.bounded(-12, 20));
            for (const double value : {amount, anyMagnitude, fewDigits}) {
                // A message is built only on a mismatch: the value to 17 digits, then this code's
                // text, then Qt's.
                if (realListCellText(value) != QString::number(value, 'g', 15))
                    QFAIL(qPrintable(QStringLiteral("%1: %2, Qt %3")
                                         .arg(value, 0, 'g', 17)
                                         .arg(realListCellText(value), QString::number(value, 'g', 15))));
            }
        }
    }

    // A row's cells as the list reads them from the file, each kind of stored value.
    void cellsAreReadInPlace() {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("cells.db")), "k", true);
        // Two rows cover a NULL, reals, integers and texts, including a non-ASCII text and an
        // empty one.
        db.executeScript(QStringLiteral("CREATE TABLE T (A, B, C, D);"
                                        "INSERT INTO T VALUES (NULL, 12.5, 7, '金桥电子');"
                                        "INSERT INTO T VALUES (0.30000000000000004, 1e20, -3, '');"));
        QStringList cells;
        QByteArray scratch;
        db.forEachRowView(QStringLiteral("SELECT A, B, C, D FROM T ORDER BY rowid"), {},
                          [&](const RowView& row) {
                              for (int column = 0; column < 4; ++column) {
                                  const std::string_view cell = listCellUtf8(row, column, scratch);
                                  // The view is copied into a QString before the next cell is
                                  // read, so the test never relies on the view outliving that
                                  // call.
                                  cells << QString::fromUtf8(cell.data(), qsizetype(cell.size()));
                              }
                              return true;
                          });
        // NULL and the empty text both come out as empty strings, 0.30000000000000004 reads back
        // as 0.3 with 15 digits, and 1e20 takes the exponent form.
        QCOMPARE(cells, (QStringList{QString(), QStringLiteral("12.5"), QStringLiteral("7"),
                                     QStringLiteral("金桥电子"), QStringLiteral("0.3"),
                                     QStringLiteral("1e+20"), QStringLiteral("-3"), QString()}));
    }
};

// Guiless: these checks make no widgets.
QTEST_GUILESS_MAIN(tst_ListCellText)
#include "tst_listcelltext.moc"
