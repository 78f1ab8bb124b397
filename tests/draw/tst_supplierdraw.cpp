#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "DrawConditions.h"
#include "FirstAnswer.h"
#include "LeftThreads.h"
#include "LoadGate.h"
#include "RandomSource.h"
#include "SupplierDraw.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"

#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <semaphore>

// The draw without a window: its candidates, answered from memory, equal the
// draw query's rows for every kind of condition and keep doing so after changes
// by this program and by another one; the pick is distinct, keeps to the
// candidates that still qualify and is fair among them.
class tst_SupplierDraw : public QObject {
    Q_OBJECT

    SeededRandomSource m_random{20261214};

    struct Case {
        QString name;
        std::function<void(ConditionSide& match, ConditionSide& avoid)> set;
    };

    static ChoiceCondition chosen(qint64 id) {
        ChoiceCondition choice;
        choice.ticked = true;
        choice.id = id;
        choice.entry = QStringLiteral("项");
        return choice;
    }
    static TextCondition typed(const QString& text) {
        TextCondition condition;
        condition.ticked = true;
        condition.text = text;
        return condition;
    }
    static CapitalCondition capital(const QString& lower, const QString& upper) {
        CapitalCondition condition;
        condition.ticked = true;
        condition.lower = lower;
        condition.upper = upper;
        condition.currencyId = 1;
        condition.currencyEntry = QStringLiteral("人民币");
        return condition;
    }

    // One case of every condition kind on both sides, and the typed texts with
    // Chinese, both letter cases, the LIKE wildcards, the escape and apostrophes.
    static QList<Case> cases() {
        QList<Case> all = {
            {"nothing", [](ConditionSide&, ConditionSide&) {}},
            {"big class", [](ConditionSide& m, ConditionSide&) { m.bigClass = chosen(1); }},
            {"small class", [](ConditionSide& m, ConditionSide&) { m.smallClass = chosen(2); }},
            {"province and city",
             [](ConditionSide& m, ConditionSide&) {
                 m.province = chosen(1);
                 m.city = chosen(2);
             }},
            {"star", [](ConditionSide& m, ConditionSide&) { m.star = chosen(3); }},
            {"capital from", [](ConditionSide& m, ConditionSide&) { m.capital = capital("100", ""); }},
            {"capital up to", [](ConditionSide& m, ConditionSide&) { m.capital = capital("", "500.5"); }},
            {"capital within", [](ConditionSide& m, ConditionSide&) { m.capital = capital("100", "500.5"); }},
            {"property", [](ConditionSide& m, ConditionSide&) { m.property[0] = chosen(1); }},
            {"avoid big class", [](ConditionSide&, ConditionSide& a) { a.bigClass = chosen(2); }},
            {"avoid small class",
             [](ConditionSide&, ConditionSide& a) {
                 a.bigClass = chosen(1);
                 a.smallClass = chosen(2);
             }},
            {"avoid province", [](ConditionSide&, ConditionSide& a) { a.province = chosen(1); }},
            {"avoid city",
             [](ConditionSide&, ConditionSide& a) {
                 a.province = chosen(1);
                 a.city = chosen(2);
             }},
            {"avoid star", [](ConditionSide&, ConditionSide& a) { a.star = chosen(3); }},
            {"avoid capital within",
             [](ConditionSide&, ConditionSide& a) { a.capital = capital("100", "500.5"); }},
            {"avoid capital from", [](ConditionSide&, ConditionSide& a) { a.capital = capital("100", ""); }},
            {"avoid property", [](ConditionSide&, ConditionSide& a) { a.property[1] = chosen(2); }},
            {"capital and avoid nature",
             [](ConditionSide& m, ConditionSide& a) {
                 m.capital = capital("100", "");
                 a.copProperty = typed(QStringLiteral("外资"));
             }},
            {"class, province and star",
             [](ConditionSide& m, ConditionSide&) {
                 m.bigClass = chosen(1);
                 m.province = chosen(1);
                 m.star = chosen(3);
             }},
        };
        const QStringList words = {
            QStringLiteral("电子科技"), QStringLiteral("alpha"), QStringLiteral("ALP"),
            QStringLiteral("%"),        QStringLiteral("50%"),   QStringLiteral("_"),
            QStringLiteral("a_0"),      QStringLiteral("\\"),    QStringLiteral("'"),
            QStringLiteral("O'Brien"),  QStringLiteral("ä"),     QStringLiteral("不存在")};
        for (const QString& word : words) {
            all << Case{QStringLiteral("scope contains ") + word,
                        [word](ConditionSide& m, ConditionSide&) { m.bound = typed(word); }};
            all << Case{QStringLiteral("avoid scope ") + word,
                        [word](ConditionSide&, ConditionSide& a) { a.bound = typed(word); }};
        }
        all << Case{"nature",
                    [](ConditionSide& m, ConditionSide&) { m.copProperty = typed(QStringLiteral("外资")); }};
        all << Case{"custom text",
                    [](ConditionSide& m, ConditionSide&) { m.custom[0] = typed(QStringLiteral("X")); }};
        all << Case{"avoid custom six",
                    [](ConditionSide&, ConditionSide& a) { a.custom[5] = typed(QStringLiteral("六")); }};
        all << Case{"introduction and memo", [](ConditionSide& m, ConditionSide& a) {
                        m.introduce = typed(QStringLiteral("简介"));
                        a.memo = typed(QStringLiteral("ALPHA"));
                    }};
        return all;
    }

    static std::vector<qint64> fromQuery(const CompiledConditions& compiled) {
        std::vector<qint64> ids;
        const RecordSet rows =
            TestDataFile::current().db().query(QStringLiteral("SELECT ID FROM Supplier WHERE ") +
                                                   compiled.drawWhere + QStringLiteral(" ORDER BY ID"),
                                               compiled.drawParams);
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            ids.push_back(rows.integer(row, QStringLiteral("ID")));
        return ids;
    }

    // Every case, answered by the index and by the data file, equals the query.
    void verifyAgreement(SupplierDrawIndex& index, DrawMode mode = DrawMode::New,
                         const QString& project = QString()) {
        QVERIFY(index.waitUntilReady());
        for (const Case& c : cases()) {
            ConditionSide match;
            ConditionSide avoid;
            c.set(match, avoid);
            const CompiledConditions compiled = compileConditions({match, avoid}, mode, project);
            const std::vector<qint64> expected = fromQuery(compiled);
            QVERIFY2(index.qualifying(TestDataFile::current().db(), compiled.tests), qPrintable(c.name));
            SupplierDraw held(TestDataFile::current().db(), m_random, &index);
            QCOMPARE(held.start(compiled), qint64(expected.size()));
            QVERIFY2(held.candidates() == expected, qPrintable(c.name));
            SupplierDraw read(TestDataFile::current().db(), m_random);
            read.start(compiled);
            QVERIFY2(read.candidates() == expected, qPrintable(c.name));
        }
    }

    static void addSuppliers(Database& db) {
        db.executeScript(QStringLiteral(
            "INSERT INTO Supplier (Name, bigClass, smallClass, Enabled, Province, City, Star, moneyType, "
            "Money, "
            "Pro1, Pro2, copProperty, U1, U6, Introduce, Bound, Memo) VALUES "
            "('甲', 1, 2, 1, 1, 2, 3, 1, 100, 1, 2, '外资企业', 'x1', '', '公司简介', '电子科技的销售', ''),"
            "('乙', 1, 1, 1, 1, 3, 3, 1, 99.5, 0, 2, '民营', 'X2', '第六', '', 'ALPHA电子科技', 'alpha'),"
            "('丙', 2, 3, 1, 2, 4, 5, 1, 500.5, 1, 0, '外资', '', '', '简介', '50%的alpha', 'O''Brien'),"
            "('丁', 2, 3, 1, 0, 0, 0, 2, 300, 0, 0, '', '', '六', '', 'a_01 \\ 路', ''),"
            "('戊', 1, 2, 1, 1, 2, 1, 1, 501, 2, 2, '', '', '', '', 'Ärger ä', 'ALPHA'),"
            "('己', 1, 2, 0, 1, 2, 3, 1, 200, 1, 2, '外资', 'x', '', '', '电子科技', ''),"
            "('庚', 2, 0, 1, 1, 0, 3, 0, 0, 0, 0, 'Alpha外资', '', '', '', 'o''brien 50 percent', ''),"
            "('辛', 1, 2, 1, 1, 2, 3, 1, 250, 1, 2, '', '', '', '', '', '');"));
    }

private slots:
    void init() { RandomSource::setInstance(&m_random); }
    void cleanup() { RandomSource::setInstance(nullptr); }

    void candidatesEqualTheQueryAfterEveryChange() {
        TestDataFile data;
        addSuppliers(data.db());
        // Read in parts, as a large register is.
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); }, 4);
        verifyAgreement(index);

        // This program adds, changes, pauses and removes suppliers.
        addSuppliers(data.db());
        data.db().execute(
            QStringLiteral("UPDATE Supplier SET Bound = '电子科技 ALPHA', Star = 3, Money = 100 "
                           "WHERE Name = '丁'"));
        data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE Name = '甲'"));
        data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 1 WHERE Name = '己'"));
        data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE Name = '丙'"));
        verifyAgreement(index);

        // A change rolled back is undone in memory too; inside a transaction the index stands aside.
        {
            Transaction transaction(data.db());
            data.db().execute(QStringLiteral("UPDATE Supplier SET Bound = 'alpha' WHERE Name = '辛'"));
            QVERIFY(!index.qualifying(data.db(), {}));
        }
        verifyAgreement(index);

        // Another program changes the file.
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        addSuppliers(other);
        other.execute(
            QStringLiteral("UPDATE Supplier SET Province = 2, copProperty = '外资' WHERE Name = '乙'"));
        other.execute(QStringLiteral("DELETE FROM Supplier WHERE Name = '戊'"));
        other.close();
        verifyAgreement(index);

        // A supplementary draw leaves out the project's suppliers.
        data.db().execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) SELECT 'P-1', ID FROM Supplier "
                                         "WHERE Name IN ('乙', '辛')"));
        verifyAgreement(index, DrawMode::Supplementary, QStringLiteral("p-1"));
    }

    // Without conditions the draw takes the drawable suppliers (Enabled = 1, not
    // every enabled state) from the list's copy, less a supplementary draw's project.
    void aDrawWithoutConditionsTakesTheListsCopy() {
        TestDataFile data;
        addSuppliers(data.db());
        data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 2 WHERE Name = '乙'"));
        data.db().execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) SELECT 'P-1', ID FROM Supplier "
                                         "WHERE Name IN ('甲', '己')"));
        SupplierSearchIndex list([] { return &TestDataFile::current().db(); });
        QVERIFY(list.waitUntilReady());
        for (const DrawMode mode : {DrawMode::New, DrawMode::Supplementary}) {
            const CompiledConditions compiled = compileConditions({}, mode, QStringLiteral("P-1"));
            QVERIFY(compiled.tests.empty());
            const std::vector<qint64> expected = fromQuery(compiled);
            QCOMPARE(expected.size(), size_t(mode == DrawMode::New ? 6 : 5));
            SupplierDraw draw(data.db(), m_random, nullptr, &list);
            QCOMPARE(draw.start(compiled), qint64(expected.size()));
            QVERIFY(draw.candidates() == expected);
        }
        SupplierSearchIndex::Filter drawable;
        drawable.state = SupplierSearchIndex::Filter::DrawableOnly;
        QVERIFY(*list.matchingIds(drawable) == fromQuery(compileConditions({}, DrawMode::New, QString())));
    }

    // A draw started while the index loads finds the candidates of the query, in
    // the same order, so that a seeded pick names the same suppliers: from the data
    // file on a thread of its own while the load is far from done, a typed text
    // too; from the index when its load ends while the data file is still read.
    void drawsWhileTheIndexLoadsFindTheQuerysCandidates_data() {
        QTest::addColumn<bool>("loadEndsFirst");
        QTest::newRow("database answers") << false;
        QTest::newRow("load ends first") << true;
    }
    void drawsWhileTheIndexLoadsFindTheQuerysCandidates() {
        QFETCH(bool, loadEndsFirst);
        TestDataFile data;
        addSuppliers(data.db());
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); });
        LoadGate gate(loadEndsFirst ? LoadHold::Point::AfterReading : LoadHold::Point::BeforeReading);
        // The data file's answer waits until the test ends when the load is to end first.
        const auto databaseMayRead = std::make_shared<std::counting_semaphore<>>(loadEndsFirst ? 0 : 1000);
        FirstAnswer::setDatabaseHoldForTesting([databaseMayRead] { databaseMayRead->acquire(); });
        index.prepare();
        int waits = 0;
        for (const Case& c : cases()) {
            if (c.name != u"nothing" && c.name != u"capital within" && c.name != u"scope contains 电子科技")
                continue;
            ConditionSide match;
            ConditionSide avoid;
            c.set(match, avoid);
            const CompiledConditions compiled = compileConditions({match, avoid}, DrawMode::New, QString());
            SeededRandomSource random(7);
            SupplierDraw draw(data.db(), random, &index);
            draw.start(compiled, [&] {
                ++waits;
                if (loadEndsFirst)
                    gate.open();
            });
            const std::vector<qint64> expected = fromQuery(compiled);
            QVERIFY2(draw.candidates() == expected, qPrintable(c.name));
            SeededRandomSource same(7);
            SupplierDraw read(data.db(), same);
            read.start(compiled);
            QVERIFY2(draw.pick(2).ids == read.pick(2).ids, qPrintable(c.name));
        }
        FirstAnswer::setDatabaseHoldForTesting({});
        // The data file's thread whose answer was dropped is still held, not detached:
        // it is joined once it ends.
        QCOMPARE(LeftThreads::count() > 0, loadEndsFirst);
        databaseMayRead->release(1000);
        LeftThreads::joinAll();
        QCOMPARE(LeftThreads::count(), 0);
        // Once its load ended, the index answers the rest.
        QCOMPARE(waits, loadEndsFirst ? 1 : 3);
        QCOMPARE(index.readiness().state, loadEndsFirst ? Readiness::Ready : Readiness::Loading);
    }

    // A value the memory cannot hold as the query compares it leaves the draw to the data file.
    void aTextInANumberColumnIsLeftToTheDatabase() {
        TestDataFile data;
        addSuppliers(data.db());
        // A file from elsewhere: the program's own commits refuse such a value.
        data.db().executeScript(QStringLiteral("UPDATE Supplier SET Money = 'viel' WHERE Name = '乙';"));
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); });
        index.waitUntilReady();
        ConditionSide match;
        match.capital = capital("100", "");
        const CompiledConditions compiled = compileConditions({match, {}}, DrawMode::New, QString());
        QVERIFY(!index.qualifying(data.db(), compiled.tests));
        SupplierDraw draw(data.db(), m_random, &index);
        draw.start(compiled);
        QVERIFY(draw.candidates() == fromQuery(compiled));
    }

    void pickKeepsToTheCandidatesThatStillQualify() {
        TestDataFile data;
        addSuppliers(data.db());
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); });
        const CompiledConditions compiled = compileConditions({}, DrawMode::New, QString());
        SupplierDraw draw(data.db(), m_random, &index);
        QCOMPARE(draw.start(compiled), 7);

        // All of them, each once.
        SupplierDraw::Pick all = draw.pick(7);
        std::vector<qint64> sorted = all.ids;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(sorted == draw.candidates());

        // Three went since the draw started: the four left are picked, never the others.
        data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE Name IN ('甲', '乙')"));
        data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE Name = '丙'"));
        const std::vector<qint64> left = fromQuery(compiled);
        QCOMPARE(left.size(), size_t(4));
        for (int round = 0; round < 20; ++round) {
            SupplierDraw::Pick picked = draw.pick(4);
            std::sort(picked.ids.begin(), picked.ids.end());
            QVERIFY(picked.ids == left);
        }
        const SupplierDraw::Pick tooMany = draw.pick(5);
        QVERIFY(tooMany.ids.empty());
        QCOMPARE(tooMany.stillQualifying, 4);
    }

    // Among the candidates that still qualify every one is equally likely in every place.
    void replacementsKeepThePickFair() {
        TestDataFile data;
        addSuppliers(data.db());
        addSuppliers(data.db());
        const CompiledConditions compiled = compileConditions({}, DrawMode::New, QString());
        SupplierDraw draw(data.db(), m_random);
        QCOMPARE(draw.start(compiled), 14);
        data.db().execute(
            QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE Name IN ('甲', '乙', '丙', '丁')"));
        const std::vector<qint64> left = fromQuery(compiled);
        QCOMPARE(left.size(), size_t(6));

        constexpr int trials = 6000;
        std::array<std::array<int, 6>, 2> counts{};
        for (int trial = 0; trial < trials; ++trial) {
            const SupplierDraw::Pick picked = draw.pick(2);
            QCOMPARE(picked.ids.size(), size_t(2));
            QVERIFY(picked.ids[0] != picked.ids[1]);
            for (size_t place = 0; place < 2; ++place) {
                const auto found = std::find(left.begin(), left.end(), picked.ids[place]);
                QVERIFY(found != left.end());
                ++counts[place][size_t(found - left.begin())];
            }
        }
        const double expected = double(trials) / 6;
        for (const auto& place : counts) {
            double chiSquare = 0;
            for (int count : place)
                chiSquare += (count - expected) * (count - expected) / expected;
            // 5 degrees of freedom: 20.52 is exceeded by chance once in a thousand.
            QVERIFY2(chiSquare < 20.52, qPrintable(QString::number(chiSquare)));
        }
    }

    // Numbers beyond two bytes (kept apart from the rows) answer as the query does,
    // in every part and after changes that make a row's numbers wide or narrow.
    void numbersBeyondTwoBytesAnswerAlike() {
        TestDataFile data;
        data.db().executeScript(
            QStringLiteral("INSERT INTO Supplier (ID, Name, Enabled, bigClass, smallClass, "
                           "Province, City, moneyType, Money, "
                           "Pro1) VALUES "
                           "(1, 'w1', 1, 40000, 2, -70000, 5, 40000, 300, 100000),"
                           "(2, 'n2', 1, 1, 32767, 1, 2, 1, 50, 1),"
                           "(5, 'w3', 1, 40000, 1, 32768, -32768, 1, 200, -32767),"
                           "(9, 'n4', 1, 1, 2, 1, 2, 40000, 100, 2),"
                           "(13, 'w5', 1, 1, 2, 1, -32768, 40000, 900, 2),"
                           "(20, 'n6', 0, 40000, 2, 1, 2, 1, 100, 2);"));
        CapitalCondition wideCurrency = capital(QStringLiteral("100"), QStringLiteral("500"));
        wideCurrency.currencyId = 40000;
        const QList<Case> wide = {
            {"big class", [](ConditionSide& m, ConditionSide&) { m.bigClass = chosen(40000); }},
            {"avoid big class", [](ConditionSide&, ConditionSide& a) { a.bigClass = chosen(40000); }},
            {"small class", [](ConditionSide& m, ConditionSide&) { m.smallClass = chosen(32767); }},
            {"province", [](ConditionSide& m, ConditionSide&) { m.province = chosen(32768); }},
            {"city at the marker",
             [](ConditionSide& m, ConditionSide&) {
                 m.province = chosen(32768);
                 m.city = chosen(-32768);
             }},
            {"avoid city at the marker",
             [](ConditionSide&, ConditionSide& a) {
                 a.province = chosen(1);
                 a.city = chosen(-32768);
             }},
            {"property", [](ConditionSide& m, ConditionSide&) { m.property[0] = chosen(100000); }},
            {"property narrow", [](ConditionSide& m, ConditionSide&) { m.property[0] = chosen(-32767); }},
            {"capital", [wideCurrency](ConditionSide& m, ConditionSide&) { m.capital = wideCurrency; }},
            {"avoid capital", [wideCurrency](ConditionSide&, ConditionSide& a) { a.capital = wideCurrency; }},
            {"narrow big class", [](ConditionSide& m, ConditionSide&) { m.bigClass = chosen(1); }},
        };
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); }, 4);
        const auto verify = [&] {
            QVERIFY(index.waitUntilReady());
            for (const Case& c : wide) {
                ConditionSide match;
                ConditionSide avoid;
                c.set(match, avoid);
                const CompiledConditions compiled =
                    compileConditions({match, avoid}, DrawMode::New, QString());
                const auto held = index.qualifying(data.db(), compiled.tests);
                QVERIFY2(held, qPrintable(c.name));
                QVERIFY2(*held == fromQuery(compiled), qPrintable(c.name));
            }
        };
        verify();
        data.db().executeScript(
            QStringLiteral("UPDATE Supplier SET bigClass = 1, Province = 90000 WHERE ID = 1;"
                           "UPDATE Supplier SET Pro1 = 100000 WHERE ID = 9;"
                           "UPDATE Supplier SET City = 2, moneyType = 1 WHERE ID = 13;"
                           "DELETE FROM Supplier WHERE ID = 5;"
                           "INSERT INTO Supplier (ID, Name, Enabled, bigClass, smallClass, Province, City, "
                           "moneyType, Money, "
                           "Pro1) VALUES (7, 'w7', 1, 40000, 32767, 32768, -32768, 40000, 150, 100000);"));
        verify();
    }

    // Typed texts are held as codes while a column repeats few texts and back to
    // back once they repeat too seldom, in each part and after changes: either way a
    // text test finds what the query finds.
    void textsHeldAsCodesOrBackToBackAnswerAlike() {
        TestDataFile data;
        // 8,000 suppliers in four parts. copProperty repeats three texts, U1 never
        // repeats, U2 repeats 300 (more than one byte's worth of codes), Memo is
        // empty for the first half and unique after, Bound is long and the same.
        data.db().executeScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
            "INSERT INTO Supplier (Name, Enabled, copProperty, U1, U2, Memo, Bound) SELECT 'n' || i, "
            "i % 7 <> 0, CASE i % 3 WHEN 0 THEN '外资企业' WHEN 1 THEN 'ALPHA民营' ELSE '' END, "
            "'u' || i, 'v' || (i % 300) || '号的分类说明', CASE WHEN i <= 4000 THEN '' ELSE '备注Alpha' || i "
            "END, "
            "replace(printf('%.3000c', '.'), '.', '电') FROM n;"));
        const QList<QPair<QString, QStringList>> words = {
            {QStringLiteral("copProperty"), {QStringLiteral("外资"), QStringLiteral("alpha")}},
            {QStringLiteral("custom1"), {QStringLiteral("u12"), QStringLiteral("7")}},
            {QStringLiteral("custom2"), {QStringLiteral("v39"), QStringLiteral("9号")}},
            {QStringLiteral("memo"), {QStringLiteral("ALPHA5"), QStringLiteral("不存在")}},
            {QStringLiteral("bound"), {QStringLiteral("电电"), QStringLiteral("u1")}}};
        SupplierDrawIndex index([] { return &TestDataFile::current().db(); }, 4);
        const auto verify = [&] {
            QVERIFY(index.waitUntilReady());
            for (const auto& [column, texts] : words) {
                for (const QString& text : texts) {
                    for (const bool avoided : {false, true}) {
                        ConditionSide match;
                        ConditionSide avoid;
                        ConditionSide& side = avoided ? avoid : match;
                        TextCondition* condition = column == u"copProperty" ? &side.copProperty
                                                   : column == u"custom1"   ? &side.custom[0]
                                                   : column == u"custom2"   ? &side.custom[1]
                                                   : column == u"memo"      ? &side.memo
                                                                            : &side.bound;
                        *condition = typed(text);
                        const CompiledConditions compiled =
                            compileConditions({match, avoid}, DrawMode::New, QString());
                        const auto held = index.qualifying(data.db(), compiled.tests);
                        const QString name = column + QStringLiteral(" ") + text;
                        QVERIFY2(held, qPrintable(name));
                        QVERIFY2(*held == fromQuery(compiled), qPrintable(name));
                    }
                }
            }
        };
        verify();

        // Every row changed at once (merged, their old texts compacted away), new
        // texts in every form, then a few one by one.
        data.db().execute(
            QStringLiteral("UPDATE Supplier SET U2 = CASE WHEN ID % 4 THEN 'w' || (ID % 700) ELSE U2 END, "
                           "Memo = CASE WHEN ID % 2 THEN 'alpha' ELSE Memo END, "
                           "copProperty = CASE WHEN ID % 5 = 0 THEN '外资' || ID ELSE copProperty END"));
        verify();
        data.db().execute(
            QStringLiteral("UPDATE Supplier SET U1 = 'v39', Bound = '外资' WHERE ID IN (3, 4001, 7999)"));
        data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID IN (12, 5000)"));
        verify();
    }

    // The typed texts are held while all of them together stay within the limit,
    // however unevenly the parts share them; past it a text test is left to the
    // database while the numbers still answer.
    void textsAreHeldWhileTheirTotalFits() {
        TestDataFile data;
        // Forty suppliers read in parts: the first ten's memos are nearly all of the
        // texts (about 10,500 bytes with every text's ending byte).
        const QString longMemo(1000, QChar('m'));
        for (int id = 1; id <= 40; ++id)
            data.db().execute(
                QStringLiteral("INSERT INTO Supplier (ID, Name, Star, Memo) VALUES (?, 'n', 1, ?)"),
                {id, id <= 10 ? longMemo + QString::number(id) : QStringLiteral("短")});
        SupplierDrawIndex::Test memo;
        memo.kind = SupplierDrawIndex::Test::Kind::Contains;
        memo.column = SupplierDrawIndex::Column::Memo;
        memo.text = QStringLiteral("M1");
        SupplierDrawIndex::Test star;
        star.column = SupplierDrawIndex::Column::Star;
        star.id = 1;
        const std::vector<qint64> withM1{1, 10};

        SupplierDrawIndex index([] { return &TestDataFile::current().db(); }, 4, 12000);
        QVERIFY(index.waitUntilReady());
        QVERIFY(index.qualifying(data.db(), {memo}));
        QCOMPARE(*index.qualifying(data.db(), {memo}), withM1);

        // Five long texts read again: with their former texts the limit is passed
        // for a moment, without them it is not.
        data.db().execute(QStringLiteral("UPDATE Supplier SET Star = 2 WHERE ID IN (1, 3, 5, 7, 9)"));
        QVERIFY(index.qualifying(data.db(), {memo}));
        QCOMPARE(*index.qualifying(data.db(), {memo}), withM1);

        // Grown past the limit.
        data.db().execute(QStringLiteral("UPDATE Supplier SET Memo = ? WHERE ID = 20"),
                          {longMemo + longMemo});
        QVERIFY(!index.qualifying(data.db(), {memo}));
        QVERIFY(index.qualifying(data.db(), {star}));
        QCOMPARE(index.qualifying(data.db(), {star})->size(), size_t(35));

        // Loaded past it.
        SupplierDrawIndex small([] { return &TestDataFile::current().db(); }, 4, 5000);
        QVERIFY(small.waitUntilReady());
        QVERIFY(!small.qualifying(data.db(), {memo}));
        QVERIFY(small.qualifying(data.db(), {star}));
    }
};

QTEST_MAIN(tst_SupplierDraw)
#include "tst_supplierdraw.moc"
