#include "SupplierListFilter.h"
#include "SupplierListQuery.h"

#include <QtTest>

using namespace SupplierListQuery;

class tst_SupplierListQuery : public QObject {
    Q_OBJECT

private slots:
    void pages_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("perPage");
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<qint64>("pageCount");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("rows");
        QTest::newRow("no rows") << 0LL << 20LL << 1LL << 1LL << 1LL << 0LL << 0LL;
        QTest::newRow("one page") << 7LL << 20LL << 1LL << 1LL << 1LL << 0LL << 7LL;
        QTest::newRow("exact multiple") << 40LL << 20LL << 2LL << 2LL << 2LL << 20LL << 20LL;
        QTest::newRow("remainder page") << 41LL << 20LL << 3LL << 3LL << 3LL << 40LL << 1LL;
        QTest::newRow("page beyond the last") << 45LL << 20LL << 9LL << 3LL << 3LL << 40LL << 5LL;
        QTest::newRow("all on one page") << 30000LL << 30000LL << 1LL << 1LL << 1LL << 0LL << 30000LL;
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
        const PagingState state = pagingState(page, pageCount);
        QCOMPARE(state.previous, backward);
        QCOMPARE(state.first, backward);
        QCOMPARE(state.next, forward);
        QCOMPARE(state.last, forward);
    }

    void narrowing() {
        using Scope = SupplierListFilter::Scope;
        const SqlQuery paused = SupplierListFilter{Scope::ofBigClass(7), SupplierListFilter::PausedOnly,
                                                   QStringLiteral("Name"), QStringLiteral("50%_O'Neil")}
                                    .query();
        QCOMPARE(paused.where, QStringLiteral("(bigClass = ?) AND Enabled = 0 AND Name LIKE ? ESCAPE '\\'"));
        QCOMPARE(paused.params, (QVariantList{qint64(7), QStringLiteral("%50\\%\\_O'Neil%")}));
        const SqlQuery small = SupplierListFilter{Scope::ofSmallClass(7, 9), SupplierListFilter::AllSuppliers,
                                                  QString(), QString()}
                                   .query();
        QCOMPARE(small.where, QStringLiteral("(bigClass = ? AND smallClass = ?)"));
        QCOMPARE(small.params, (QVariantList{qint64(7), qint64(9)}));
        // A column outside the quick-search menu never reaches the text.
        const SqlQuery odd =
            SupplierListFilter{Scope::ofBigClass(7), SupplierListFilter::AllSuppliers,
                               QStringLiteral("1=1; DROP TABLE Supplier"), QStringLiteral("x")}
                .query();
        QCOMPARE(odd.where, QStringLiteral("(bigClass = ?)"));
        const SqlQuery advanced{QStringLiteral("Money > ?"), {10}};
        QCOMPARE((SupplierListFilter{Scope::ofAdvancedSearch(advanced), SupplierListFilter::AdvancedSearch,
                                     QStringLiteral("Name"), QStringLiteral("x")}
                      .query()
                      .where),
                 advanced.where);
    }
};

QTEST_GUILESS_MAIN(tst_SupplierListQuery)
#include "tst_supplierlistquery.moc"
