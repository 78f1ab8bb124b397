/*
 * Checks the window-free pieces of the supplier list, with no window involved. These are
 * SupplierListQuery's page arithmetic and paging-command state, and the WHERE clause and
 * parameters a SupplierListFilter builds. pages and pagingCommands are pure table-driven calls.
 * narrowing runs each filter's SQL against a fresh test file holding the small register and
 * compares the IDs it lists. Because no widget is needed, the test runs under QTEST_GUILESS_MAIN.
 */
#include "AppState.h"
#include "SmallRegister.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "TestDataFile.h"

#include <QtTest>

// Registering the filter type lets it be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(SupplierListFilter)

using namespace SupplierListQuery;

class tst_SupplierListQuery : public QObject {
    Q_OBJECT

private slots:
    // The cases show the arithmetic. The page count is the total divided by rows per page, rounded
    // up but never below 1. The requested page is clamped to that count. The offset is (page - 1)
    // * perPage, and the rows are whatever is left, up to perPage. For example, 45 rows at 20 a
    // page, asking for page 9, give 3 pages, page 3, offset 40 and 5 rows.
    void pages_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("perPage");
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<qint64>("pageCount");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("rows");
        // Even an empty list has one page, starting at offset 0 with no rows.
        QTest::newRow("no rows") << 0LL << 20LL << 1LL << 1LL << 1LL << 0LL << 0LL;
        QTest::newRow("one page") << 7LL << 20LL << 1LL << 1LL << 1LL << 0LL << 7LL;
        QTest::newRow("exact multiple") << 40LL << 20LL << 2LL << 2LL << 2LL << 20LL << 20LL;
        QTest::newRow("remainder page") << 41LL << 20LL << 3LL << 3LL << 3LL << 40LL << 1LL;
        QTest::newRow("page beyond the last") << 45LL << 20LL << 9LL << 3LL << 3LL << 40LL << 5LL;
        QTest::newRow("all on one page") << 30000LL << 30000LL << 1LL << 1LL << 1LL << 0LL << 30000LL;
        // 32767 rows at 30000 a page split into two pages, the second holding the 2767 left over.
        QTest::newRow("all, more than 30000") << 32767LL << 30000LL << 2LL << 2LL << 2LL << 30000LL << 2767LL;
        QTest::newRow("beyond 16 bits")
            << 1000000LL << 1000LL << 1000LL << 1000LL << 1000LL << 999000LL << 1000LL;
    }
    void pages() {
        QFETCH(qint64, total);
        QFETCH(qint64, perPage);
        QFETCH(qint64, requested);
        QFETCH(qint64, pageCount);
        QFETCH(qint64, page);
        QFETCH(qint64, offset);
        QFETCH(qint64, rows);
        const Page result = SupplierListQuery::page(total, perPage, requested);
        QCOMPARE(result.pageCount, pageCount);
        QCOMPARE(result.page, page);
        QCOMPARE(result.offset, offset);
        QCOMPARE(result.rows, rows);
    }

    // The cases show the rule: first and previous are enabled only past page 1, and next and last
    // only before the last page.
    void pagingCommands_data() {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pageCount");
        QTest::addColumn<bool>("backward"); // previous and first
        QTest::addColumn<bool>("forward");  // next and last
        QTest::newRow("single page") << 1LL << 1LL << false << false;
        QTest::newRow("first of three") << 1LL << 3LL << false << true;
        QTest::newRow("middle") << 2LL << 3LL << true << true;
        QTest::newRow("last") << 3LL << 3LL << true << false;
    }
    void pagingCommands() {
        QFETCH(qint64, page);
        QFETCH(qint64, pageCount);
        QFETCH(bool, backward);
        QFETCH(bool, forward);
        // The four flags are paired, so each pair is checked against one expected value.
        const PagingState state = pagingState(page, pageCount);
        QCOMPARE(state.previous, backward);
        QCOMPARE(state.first, backward);
        QCOMPARE(state.next, forward);
        QCOMPARE(state.last, forward);
    }

    // The rows each filter lists in the small register (suppliers 1..5; 5 paused;
    // 2 has "50%折扣" in its memo), read through the SQL the filter makes.
    void narrowing_data() {
        using Scope = SupplierListFilter::Scope;
        QTest::addColumn<SupplierListFilter>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("all classes") << SupplierListFilter{Scope::allClasses(),
                                                           SupplierListFilter::AllSuppliers, QString(),
                                                           QString()}
                                     << QList<qint64>{1, 2, 3, 4, 5};
        // Big class 2 holds suppliers 4 and 5, so the paused and enabled states split it one each.
        QTest::newRow("big class, paused only")
            << SupplierListFilter{Scope::ofBigClass(2), SupplierListFilter::PausedOnly, QString(), QString()}
            << QList<qint64>{5};
        QTest::newRow("big class, enabled only")
            << SupplierListFilter{Scope::ofBigClass(2), SupplierListFilter::EnabledOnly, QString(), QString()}
            << QList<qint64>{4};
        QTest::newRow("small class") << SupplierListFilter{Scope::ofSmallClass(1, 2),
                                                           SupplierListFilter::AllSuppliers, QString(),
                                                           QString()}
                                     << QList<qint64>{2, 3};
        // Within big class 1, only suppliers 2 and 3 have the word in their Name.
        QTest::newRow("word in a column")
            << SupplierListFilter{Scope::ofBigClass(1), SupplierListFilter::AllSuppliers,
                                  QStringLiteral("Name"), QStringLiteral("文具")}
            << QList<qint64>{2, 3};
        // The wildcards of a typed word are the characters themselves.
        QTest::newRow("percent is a character")
            << SupplierListFilter{Scope::allClasses(), SupplierListFilter::AllSuppliers,
                                  QStringLiteral("Memo"), QStringLiteral("%")}
            << QList<qint64>{2};
        // "_" is matched literally, and no Code in the register contains it, so nothing is listed.
        QTest::newRow("underscore is a character")
            << SupplierListFilter{Scope::allClasses(), SupplierListFilter::AllSuppliers,
                                  QStringLiteral("Code"), QStringLiteral("_")}
            << QList<qint64>{};
        // A column outside the quick-search menu never reaches the text: no condition.
        QTest::newRow("column outside the menu")
            << SupplierListFilter{Scope::ofBigClass(1), SupplierListFilter::AllSuppliers,
                                  QStringLiteral("1=1; DROP TABLE Supplier"), QStringLiteral("x")}
            << QList<qint64>{1, 2, 3};
        // An advanced search runs as it stands, whatever the word.
        QTest::newRow("advanced search")
            << SupplierListFilter{Scope::ofAdvancedSearch(SqlQuery{QStringLiteral("Enabled = ?"), {0}}),
                                  SupplierListFilter::AdvancedSearch, QStringLiteral("Name"),
                                  QStringLiteral("x")}
            << QList<qint64>{5};
    }
    // Each data row gets a fresh test file, so the filters all run against the same five
    // suppliers.
    void narrowing() {
        QFETCH(SupplierListFilter, filter);
        QFETCH(QList<qint64>, ids);
        TestDataFile file;
        QVERIFY(file.isValid());
        addSmallRegister();
        const SqlQuery query = filter.query();
        QList<qint64> listed;
        // The filter's condition goes into the statement text, while its values are bound as
        // parameters, never pasted into it.
        file.db().forEachRow(
            QStringLiteral("SELECT ID FROM Supplier WHERE ") + query.where + QStringLiteral(" ORDER BY ID"),
            query.params, [&](const QVariantList& row) { listed << row.at(0).toLongLong(); });
        QCOMPARE(listed, ids);
        // Five rows after the query show that no filter, not even the one with a statement in its
        // column name, changed the table.
        QCOMPARE(file.db().query(QStringLiteral("SELECT COUNT(*) FROM Supplier")).value(0, 0).toLongLong(),
                 5LL);
    }
};

QTEST_GUILESS_MAIN(tst_SupplierListQuery)
#include "tst_supplierlistquery.moc"
