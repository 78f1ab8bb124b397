#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "LoadGate.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"

#include <QtTest>
#include <functional>
#include <memory>
#include <random>

using SearchSetter = std::function<void(SupplierSearch&)>;
Q_DECLARE_METATYPE(SearchSetter)

// The advanced supplier search answered by the memory copies must find the
// rows its query finds, in the same order, or leave the question to the database.
class tst_AdvancedSearchHeld : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<SupplierSearchIndex> m_list;
    std::unique_ptr<SupplierDrawIndex> m_draw;

    // Mixed states, classes, regions, capitals and texts: ASCII in both cases,
    // Chinese, non-ASCII letters that LIKE compares exactly, and the wildcards.
    static void addSuppliers() {
        TestDataFile::current().db().execute(QStringLiteral("DELETE FROM Supplier"));
        TestDataFile::current().db().execute(QStringLiteral(
            "INSERT INTO Supplier (ID, Name, Enabled, bigClass, smallClass, Province, City, Star, Money, "
            "moneyType, copProperty, U1, U6, Pro1, Pro6, Introduce, Bound, Memo, foundDate) VALUES "
            "(1, '华信电子科技有限公司', 1, 1, 2, 11, 3, 3, 100, 1, '民营企业', 'ISO_9001', '', 1, 0, "
            "'专业电子科技', '电子科技产品的销售', '50%合格', '2020-05-31 00:00:00'),"
            "(2, 'ALPHA Office Supply', 0, 1, 0, 11, 0, 0, 50, 1, '外资企业', 'iso-9001', 'x', 0, 2, "
            "'', 'Office SUPPLIES', '', NULL),"
            "(3, 'alpha文具', 1, 2, 5, 1, 0, 5, 5000, 2, '民营', '', '', 2, 2, 'Ärger', '办公用品', "
            "'a_b', NULL),"
            "(4, '晨光文具', 1, 1, 2, 11, 3, 3, 12.5, 1, '股份有限公司', 'ISOX9001', '', 1, 0, '', "
            "'电子科技与文具', '\\\\', NULL),"
            "(5, '不良供应商', 0, 2, 0, 0, 0, 1, 0, 0, '', '', '', 0, 0, 'ärger', '', '100%', NULL),"
            "(6, 'Beta电子', 1, 3, 0, 31, 7, 2, 100, 2, '民营企业', '', 'Y', 0, 1, '', 'ELECTRONICS', "
            "'', NULL)"));
    }

    // The rows the search's query finds, in ascending order, and the copies' answer.
    struct Answers {
        std::vector<qint64> queried;
        std::optional<std::vector<qint64>> held;
    };
    Answers answers(const SupplierSearch& search, SupplierDrawIndex& draw) {
        Answers both;
        const SqlQuery query = search.query();
        m_data->db().forEachRowView(QStringLiteral("SELECT ID FROM Supplier WHERE ") + query.where +
                                        QStringLiteral(" ORDER BY ID ASC"),
                                    query.params, [&both](const RowView& row) {
                                        both.queried.push_back(row.integer(0));
                                        return true;
                                    });
        both.held = SupplierSearch::heldIds(*search.held(), m_data->db(), *m_list, draw);
        return both;
    }

    // Each word searched in the scope and in the memo, by the copies and by the query.
    void verifyWords(const QStringList& words, SupplierDrawIndex& draw) {
        QVERIFY(draw.waitUntilReady());
        size_t found = 0;
        for (const QString& word : words) {
            SupplierSearch scope;
            scope.bound = word;
            SupplierSearch memo;
            memo.memo = word;
            for (const SupplierSearch& search : {scope, memo}) {
                const Answers both = answers(search, draw);
                QVERIFY2(both.held && *both.held == both.queried, qPrintable(word));
                found += both.queried.size();
            }
        }
        QVERIFY(found > 0);
    }

private slots:
    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        addSuppliers();
        m_list = std::make_unique<SupplierSearchIndex>([this] { return &m_data->db(); });
        m_draw = std::make_unique<SupplierDrawIndex>([this] { return &m_data->db(); });
        QVERIFY(m_list->waitUntilReady());
        m_draw->prepare();
        QVERIFY(m_draw->waitUntilReady());
    }
    void cleanup() {
        m_draw.reset();
        m_list.reset();
        m_data.reset();
    }

    void findsWhatTheQueryFinds_data() {
        QTest::addColumn<SearchSetter>("set");
        QTest::addColumn<int>("found"); // guards against a table whose cases find nothing
        QTest::newRow("nothing set") << SearchSetter([](SupplierSearch&) {}) << 6;
        QTest::newRow("name, ASCII without case")
            << SearchSetter([](SupplierSearch& s) { s.name = "ALPHA"; }) << 2;
        QTest::newRow("name, Chinese") << SearchSetter([](SupplierSearch& s) { s.name = "电子"; }) << 2;
        QTest::newRow("normal state") << SearchSetter([](SupplierSearch& s) { s.state = 1; }) << 4;
        QTest::newRow("paused with a name") << SearchSetter([](SupplierSearch& s) {
            s.state = 2;
            s.name = "a";
        }) << 1;
        QTest::newRow("star, class, small class") << SearchSetter([](SupplierSearch& s) {
            s.star = 3;
            s.bigClass = 1;
            s.smallClass = 2;
        }) << 2;
        QTest::newRow("province and city") << SearchSetter([](SupplierSearch& s) {
            s.province = 11;
            s.city = 3;
        }) << 2;
        QTest::newRow("capital from, its currency") << SearchSetter([](SupplierSearch& s) {
            s.moneyFrom = 100;
            s.moneyType = 1;
        }) << 1;
        QTest::newRow("capital range in another currency") << SearchSetter([](SupplierSearch& s) {
            s.moneyFrom = 50;
            s.moneyTo = 5000;
            s.moneyType = 2;
        }) << 2;
        QTest::newRow("capital up to, currency none")
            << SearchSetter([](SupplierSearch& s) { s.moneyTo = 0; }) << 1;
        QTest::newRow("company nature")
            << SearchSetter([](SupplierSearch& s) { s.copProperty = "民营"; }) << 3;
        QTest::newRow("custom text, underscore literal")
            << SearchSetter([](SupplierSearch& s) { s.u[0] = "ISO_9001"; }) << 1;
        QTest::newRow("custom text, ASCII without case")
            << SearchSetter([](SupplierSearch& s) { s.u[0] = "ISO"; }) << 3;
        QTest::newRow("last custom text") << SearchSetter([](SupplierSearch& s) { s.u[5] = "y"; }) << 1;
        QTest::newRow("properties") << SearchSetter([](SupplierSearch& s) {
            s.pro[0] = 1;
            s.pro[5] = 0;
        }) << 2;
        QTest::newRow("last property") << SearchSetter([](SupplierSearch& s) { s.pro[5] = 2; }) << 2;
        QTest::newRow("profile, non-ASCII case kept")
            << SearchSetter([](SupplierSearch& s) { s.introduce = "ärger"; }) << 1;
        QTest::newRow("scope contains 电子科技")
            << SearchSetter([](SupplierSearch& s) { s.bound = "电子科技"; }) << 2;
        QTest::newRow("scope, ASCII without case")
            << SearchSetter([](SupplierSearch& s) { s.bound = "supplies"; }) << 1;
        QTest::newRow("memo, percent literal") << SearchSetter([](SupplierSearch& s) { s.memo = "%"; }) << 2;
        QTest::newRow("memo, backslash literal")
            << SearchSetter([](SupplierSearch& s) { s.memo = "\\"; }) << 1;
        QTest::newRow("name with scope and state") << SearchSetter([](SupplierSearch& s) {
            s.name = "电子";
            s.bound = "电子";
            s.state = 1;
        }) << 1;
        QTest::newRow("nothing found") << SearchSetter([](SupplierSearch& s) {
            s.name = "alpha";
            s.bound = "电子科技";
        }) << 0;
    }
    void findsWhatTheQueryFinds() {
        QFETCH(SearchSetter, set);
        QFETCH(int, found);
        SupplierSearch search;
        set(search);

        QVERIFY(search.held());
        const Answers both = answers(search, *m_draw);
        QCOMPARE(int(both.queried.size()), found);
        QVERIFY(both.held);
        QCOMPARE(*both.held, both.queried);
    }

    void leavesWhatNoCopyHoldsToTheDatabase() {
        // A founding date bound that is no day "yyyy-MM-dd".
        for (const QDate& odd : {QDate(), QDate(-5, 1, 1), QDate(12345, 1, 1)}) {
            SupplierSearch founded;
            founded.bound = QStringLiteral("电子");
            founded.foundTo = odd;
            QVERIFY(!founded.held());
        }

        // A word that LIKE would end at a zero byte.
        SupplierSearch zero;
        zero.memo = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QVERIFY(!SupplierSearch::heldIds(*zero.held(), m_data->db(), *m_list, *m_draw));

        // Another connection than the one the copies follow.
        Database other;
        other.open(m_data->dataFile(), DataFileKey::builtIn());
        SupplierSearch scope;
        scope.bound = QStringLiteral("电子");
        QVERIFY(!SupplierSearch::heldIds(*scope.held(), other, *m_list, *m_draw));
    }

    // A text searched while the draw's copy still loads is left to the database at once:
    // the load runs below every other thread in priority, and on a busy machine may take long.
    void aTextSearchedWhileTheCopyLoadsIsLeftToTheDatabase() {
        SupplierDrawIndex loading([this] { return &m_data->db(); });
        LoadGate gate(LoadHold::Point::BeforeReading);
        loading.prepare();
        SupplierSearch scope;
        scope.bound = QStringLiteral("电子科技");
        QVERIFY(!SupplierSearch::heldIds(*scope.held(), m_data->db(), *m_list, loading));
        gate.open();
        QVERIFY(loading.waitUntilReady());
        const Answers both = answers(scope, loading);
        QVERIFY(both.held);
        QCOMPARE(*both.held, both.queried);
    }

    // The founding date as stored: date-times, bare days, Null, empty, blanks,
    // other separators, digits missing, Chinese and full-width digits, a blob.
    // Every pair of bounds, alone and with other conditions, finds what the query
    // finds, also after the dates changed.
    void foundingDateFindsWhatTheQueryFinds() {
        m_data->db().execute(QStringLiteral("DELETE FROM Supplier"));
        const QStringList stored = {"2020-05-31 00:00:00",
                                    "2020-05-31",
                                    "2020-05-30 23:59:59",
                                    "2020-5-3",
                                    "2020/05/31",
                                    "  2020-01-01",
                                    "",
                                    "2021-02-30 12:00:00",
                                    "0000-00-00",
                                    "9999-12-31 00:00:00",
                                    "2020-05-31T08:00",
                                    "2020-05",
                                    "20200531",
                                    "abc",
                                    "二〇二〇年五月",
                                    "2020-05-3１",
                                    "2019-12-31 23:59:59",
                                    "2020-06-01",
                                    "2020-05-3 12:00:00",
                                    "2020-05-2１"};
        Transaction adding(m_data->db());
        qint64 id = 0;
        for (const QString& date : stored)
            m_data->db().execute(QStringLiteral("INSERT INTO Supplier (ID, Name, Enabled, Star, foundDate) "
                                                "VALUES (?, ?, ?, ?, ?)"),
                                 {++id, QStringLiteral("供应商%1").arg(id), id % 3 != 0, id % 2 + 1, date});
        m_data->db().execute(
            QStringLiteral("INSERT INTO Supplier (ID, Name, foundDate) VALUES (?, 'n', NULL)"), {++id});
        adding.commit();
        // A date stored as bytes, as a file from elsewhere may hold it: the program's own
        // commits refuse it.
        m_data->db().executeScript(
            QStringLiteral("INSERT INTO Supplier (ID, Name, foundDate) VALUES (%1, 'n', X'32303230');")
                .arg(++id));
        SupplierDrawIndex draw([] { return &TestDataFile::current().db(); });
        QVERIFY(draw.waitUntilReady());

        const std::vector<std::optional<QDate>> days = {
            std::nullopt,       QDate(2020, 5, 31), QDate(2020, 5, 30), QDate(2020, 6, 1),
            QDate(2020, 5, 3),  QDate(2020, 5, 29), QDate(2020, 1, 1),  QDate(2019, 12, 31),
            QDate(2021, 2, 28), QDate(1, 1, 1),     QDate(9999, 12, 31)};
        const auto verifyAll = [&] {
            size_t found = 0;
            for (const std::optional<QDate>& from : days) {
                for (const std::optional<QDate>& to : days) {
                    SupplierSearch alone;
                    alone.foundFrom = from;
                    alone.foundTo = to;
                    SupplierSearch narrowed = alone;
                    narrowed.state = 1;
                    narrowed.star = 2;
                    SupplierSearch named = alone;
                    named.name = QStringLiteral("供应商1");
                    for (const SupplierSearch& search : {alone, narrowed, named}) {
                        QVERIFY(search.held());
                        const Answers both = answers(search, draw);
                        const QString which =
                            QStringLiteral("%1 to %2")
                                .arg(from ? from->toString(Qt::ISODate) : QStringLiteral("-"),
                                     to ? to->toString(Qt::ISODate) : QStringLiteral("-"));
                        QVERIFY2(both.held, qPrintable(which));
                        QVERIFY2(*both.held == both.queried, qPrintable(which));
                        found += both.queried.size();
                    }
                }
            }
            QVERIFY(found > 0);
        };
        verifyAll();
        // By script: the bytes-stored date stays bytes, which the program's commits refuse.
        m_data->db().executeScript(
            QStringLiteral("UPDATE Supplier SET foundDate = CASE WHEN foundDate IS NULL THEN "
                           "'2020-05-31 10:00:00' ELSE substr(foundDate, 2) END WHERE ID % 2 = 0;"));
        verifyAll();
    }

    // Many short texts of a few letters, so that words stand at every place of a
    // column: found in the column searched, never across two suppliers' texts nor
    // in another column, whether read at the load or after changes, in every part.
    void agreesOnManyShortTexts() {
        m_data->db().execute(QStringLiteral("DELETE FROM Supplier"));
        std::mt19937 random(20261215);
        const QString letters[] = {QStringLiteral("a"),  QStringLiteral("B"),  QStringLiteral("b"),
                                   QStringLiteral("电"), QStringLiteral("子"), QStringLiteral("%")};
        const auto text = [&] {
            QString made;
            for (int length = int(random() % 7); length > 0; --length)
                made += letters[random() % std::size(letters)];
            return made;
        };
        Transaction adding(m_data->db());
        for (int id = 1; id <= 400; ++id)
            m_data->db().execute(
                QStringLiteral("INSERT INTO Supplier (ID, Name, Bound, Memo) VALUES (?, 'n', ?, ?)"),
                {id, text(), text()});
        adding.commit();
        SupplierDrawIndex parted([] { return &TestDataFile::current().db(); }, 50);
        const QStringList words = {QStringLiteral("a"),    QStringLiteral("ab"),   QStringLiteral("ba"),
                                   QStringLiteral("电子"), QStringLiteral("子电"), QStringLiteral("a电B"),
                                   QStringLiteral("bbb"),  QStringLiteral("%a"),   QStringLiteral("子%电a")};
        verifyWords(words, parted);
        // Some suppliers changed, then all of them (their former texts dropped).
        m_data->db().execute(
            QStringLiteral("UPDATE Supplier SET Bound = Memo || 'a', Memo = Bound WHERE ID % 3 = 0"));
        verifyWords(words, parted);
        m_data->db().execute(QStringLiteral("UPDATE Supplier SET Bound = Memo, Memo = upper(Bound) || '电'"));
        m_data->db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID % 7 = 0"));
        verifyWords(words, parted);
    }
};

QTEST_GUILESS_MAIN(tst_AdvancedSearchHeld)
#include "tst_advancedsearchheld.moc"
