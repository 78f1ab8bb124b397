/*
 * Checks compileConditions against a seeded Supplier table. Each case fills a match side and an
 * avoid side, compiles them, then runs the compiled WHERE clauses with their bound parameters to
 * compare the selected suppliers, the condition text and the record SQL. The query helpers go
 * through TestDataFile::current(), so every test that uses them first opens a TestDataFile and
 * seeds suppliers. capitalProblem is checked on its own for the messages it gives about bad
 * capital bounds.
 */
#include "AppState.h"
#include "Database.h"
#include "DrawConditions.h"
#include "SmallRegister.h"
#include "TestDataFile.h"

#include <QtTest>
#include <functional>

// The draw's conditions: what the compiler makes of each kind and what the
// queries select.
class tst_ConditionCompiler : public QObject {
    Q_OBJECT

    static ChoiceCondition chosen(qint64 id, const QString& entry, const QString& label = QString()) {
        // The aggregate order is ticked, ID, list entry, label, so every choice built here is
        // ticked.
        return {true, id, entry, label};
    }
    static TextCondition text(const QString& value, const QString& label = QString()) {
        // Always ticked; the label names a custom field in the condition text, as with 资质证书号.
        return {true, value, label};
    }

    // IDs of the enabled suppliers that a compiled condition selects, ascending.
    static QList<qint64> selected(const CompiledConditions& compiled) {
        // Uses drawWhere and drawParams, the clause a draw picks from, not the plain where clause.
        const RecordSet rows =
            TestDataFile::current().db().query(QStringLiteral("SELECT ID FROM Supplier WHERE ") +
                                                   compiled.drawWhere + QStringLiteral(" ORDER BY ID"),
                                               compiled.drawParams);
        QList<qint64> ids;
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            ids << rows.integer(row, QStringLiteral("ID"));
        return ids;
    }

    // Names of the suppliers that `where` selects, in ID order.
    static QStringList names(const QString& where, const QVariantList& params) {
        // Unlike selected, this takes any clause, so a test can compare where against drawWhere on
        // the same rows.
        QStringList found;
        TestDataFile::current().db().forEachRow(
            QStringLiteral("SELECT Name FROM Supplier WHERE ") + where + QStringLiteral(" ORDER BY ID"),
            params, [&](const QVariantList& row) { found << row.at(0).toString(); });
        return found;
    }

    // Seven suppliers, each kept or dropped by some condition for one reason: 甲 meets
    // every match condition, 己 differs from it in the star, its currency and a text
    // that the wildcards would match, 戊 is paused, 丁 has nothing filled in.
    static void addConditionSuppliers() {
        TestDataFile::current().db().executeScript(QStringLiteral(
            "INSERT INTO Supplier (Name, Enabled, bigClass, smallClass, Province, City, Star, copProperty, "
            "U1, U6, Pro6, Introduce, Bound, Memo, Money, moneyType) VALUES "
            "('甲', 1, 1, 2, 19, 200, 3, '民营企业', '含50%_\\号', '', 0, '软件开发', '印刷品', '优秀', "
            "1000, 1),"
            "('乙', 1, 1, 3, 19, 201, 3, '外资企业', '50折', '', 0, '', '', '', 5000, 1),"
            "('丙', 1, 2, 5, 20, 300, 2, '', '', '', 3, '', '', '', 150, 2),"
            "('丁', 1, 0, 0, 0, 0, 0, '', '', '', 0, '', '', '', 0, 0),"
            "('戊', 0, 1, 2, 19, 200, 3, '民营企业', '含50%_\\号', '', 0, '软件开发', '印刷品', '优秀', "
            "1000, 1),"
            "('己', 1, 1, 2, 19, 200, 4, '民营企业', '5012\\', '', 0, '软件开发', '印刷品', '优秀', 2000, 2),"
            "('庚', 1, 1, 3, 20, 300, 3, '民营', '', '黑名单', 2, '', '', '', 150, 1)"));
    }

private slots:
    // With no condition ticked, both section headers still appear with nothing under them, and the
    // record SQL keeps only the enabled filter.
    void nothingTicked() {
        const CompiledConditions compiled = compileConditions({}, DrawMode::New, QString());
        QCOMPARE(compiled.conditionText, QStringLiteral("【符合】\r\n\r\n【回避】\r\n"));
        QCOMPARE(compiled.recordSql, QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1"));
    }

    // Each kind of condition on its own: the suppliers it selects and the condition text.
    void eachKindOfCondition() {
        // One row of the table: the name is repeated in every failure message, so a failing case
        // can be told apart from the others.
        struct Case {
            const char* name;
            std::function<void(ConditionSide& match, ConditionSide& avoid)> set;
            QStringList selected;
            QString text; // the condition text
        };
        // The avoid header starts with its own blank line, so an empty match section is the match
        // header followed directly by the avoid header.
        const QString match = QStringLiteral("【符合】\r\n");
        const QString avoid = QStringLiteral("\r\n【回避】\r\n");
        const QList<Case> cases = {
            {"nothing ticked: every enabled supplier",
             [](ConditionSide&, ConditionSide&) {},
             {"甲", "乙", "丙", "丁", "己", "庚"},
             match + avoid},
            {"match classes, region and star",
             [](ConditionSide& m, ConditionSide&) {
                 // Each ID is compared with the supplier's column, and the entry text is what the
                 // condition text shows. Of the enabled suppliers, only 甲 has bigClass 1,
                 // smallClass 2, province 19, city 200 and star 3; 己 fails on its star 4.
                 m.bigClass = chosen(1, "办公用品");
                 m.smallClass = chosen(2, "文具");
                 m.province = chosen(19, "广东省");
                 m.city = chosen(200, "广州市");
                 m.star = chosen(3, "3. ★★★");
             },
             {"甲"},
             match + "大类=办公用品; 小类=文具; 省份=广东省; 城市=广州市; 星级=3. ★★★; " + avoid},
            {"ticked with ==忽略== and unticked choices add nothing",
             [](ConditionSide& m, ConditionSide& a) {
                 // ID 0 with the ==忽略== entry means "any", so the ticked big class and property
                 // add no clause and no text.
                 m.bigClass = chosen(0, "==忽略==");
                 // Unticked, so the star 4 and its entry are never read.
                 m.star = {false, 4, "4. ★★★★", {}};
                 a.property[0] = chosen(0, "==忽略==", "企业规模");
             },
             {"甲", "乙", "丙", "丁", "己", "庚"},
             match + avoid},
            {"typed texts: Chinese, wildcards and a backslash are values",
             [](ConditionSide& m, ConditionSide&) {
                 m.copProperty = text("民营");
                 // The % and _ in the value are escaped as LIKE wildcards. Only 甲 has '含50%_\号';
                 // 己's '5012\' would match if they were left as wildcards.
                 m.custom[0] = text("50%_\\", "资质证书号");
                 m.introduce = text("软件");
                 m.bound = text("印刷");
                 m.memo = text("优秀");
             },
             {"甲"},
             match +
                 "企业性质 包含 '民营'; 资质证书号 包含 '50%_\\'; 公司简介 包含 '软件'; 经营范围 包含 "
                 "'印刷'; "
                 "备注 包含 '优秀'; " +
                 avoid},
            {"match capital: both bounds in their currency, grouped number parsed once",
             [](ConditionSide& m, ConditionSide&) {
                 // Fields are ticked, low, high, currency ID and currency name. "1,000" parses as
                 // 1000 and " 5000 " is trimmed, so currency 1 keeps 甲 (1000) and 乙 (5000) and
                 // drops 庚 (150).
                 m.capital = {true, "1,000", " 5000 ", 1, "人民币"};
             },
             {"甲", "乙"},
             match + "注册资金>=1000万人民币; 注册资金<=5000万人民币; " + avoid},
            {"a bound that is not a number leaves the other bound",
             [](ConditionSide& m, ConditionSide&) {
                 // "abc" is not a number, so only the upper bound is kept. In currency 2 that
                 // keeps 丙 (150) and drops 己 (2000).
                 m.capital = {true, "abc", "200", 2, "美元"};
             },
             {"丙"},
             match + "注册资金<=200万美元; " + avoid},
            {"avoid: a small class excludes only itself",
             [](ConditionSide&, ConditionSide& a) {
                 // The avoided small class 2 under big class 1 removes 甲 and 己, and province 19
                 // also removes 乙. The big class shows only as the small class's prefix in the
                 // text.
                 a.bigClass = chosen(1, "办公用品");
                 a.smallClass = chosen(2, "文具");
                 a.province = chosen(19, "广东省");
             },
             {"丙", "丁", "庚"},
             match + avoid + "小类=(办公用品)文具; 省份=广东省; "},
            {"avoid: a city excludes only itself; a big class alone",
             [](ConditionSide&, ConditionSide& a) {
                 // With no small class, the big class 2 stands alone and removes 丙. The city
                 // removes 甲 and 己 but not 乙, whose city 201 is in the same province.
                 a.bigClass = chosen(2, "电子产品");
                 a.province = chosen(19, "广东省");
                 a.city = chosen(200, "广州市");
             },
             {"乙", "丁", "庚"},
             match + avoid + "大类=电子产品; 城市=(广东省)广州市; "},
            {"avoid texts, custom 6 and property 6",
             [](ConditionSide&, ConditionSide& a) {
                 // 外资 removes 乙, 黑名单 in custom field 6 (U6) removes 庚, and property 6 with ID 3
                 // (Pro6) removes 丙, leaving 甲, 丁 and 己.
                 a.copProperty = text("外资");
                 a.custom[5] = text("黑名单", "其他信息");
                 a.property[5] = chosen(3, "主管部门推荐", "入库方式");
             },
             {"甲", "丁", "己"},
             match + avoid + "企业性质 包含 '外资'; 其他信息 包含 '黑名单'; 入库方式=主管部门推荐; "},
            {"avoid capital excludes the range in that currency",
             [](ConditionSide&, ConditionSide& a) {
                 // Only 庚 (150 in currency 1) falls inside the avoided range; 丙 has the same
                 // amount in currency 2 and stays.
                 a.capital = {true, "100", "200", 1, "人民币"};
             },
             {"甲", "乙", "丙", "丁", "己"},
             match + avoid + "注册资金>=100万人民币; 注册资金<=200万人民币; "},
        };
        // The data file must exist before suppliers are added; the cases then share the same seven
        // rows.
        TestDataFile data;
        addConditionSuppliers();
        for (const Case& each : cases) {
            ConditionSide matchSide;
            ConditionSide avoidSide;
            each.set(matchSide, avoidSide);
            const CompiledConditions compiled =
                compileConditions({matchSide, avoidSide}, DrawMode::New, QString());
            // This checks which suppliers meet the conditions, while the check below checks what
            // the draw may pick.
            const QStringList found = names(compiled.where, compiled.params);
            QVERIFY2(found == each.selected,
                     qPrintable(QString::fromUtf8(each.name) + u'|' + found.join(u',')));
            // A new draw picks from all of them.
            QVERIFY2(names(compiled.drawWhere, compiled.drawParams) == found, each.name);
            QVERIFY2(compiled.conditionText == each.text,
                     qPrintable(QString::fromUtf8(each.name) + u'|' + compiled.conditionText));
        }
    }

    // The project's own suppliers stay among those that meet the conditions, but a
    // supplementary draw does not pick them again; the record text does not name the project.
    void supplementaryDrawExcludesTheProjectOnlyWhenDrawing() {
        // The project number holds a quote, so the insert doubles it and compileConditions
        // receives it bound as P'01.
        TestDataFile data;
        addConditionSuppliers();
        data.db().execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier) SELECT 'P''01', ID FROM Supplier "
                           "WHERE Name IN ('甲', '丙')"));
        ConditionSide matchSide;
        matchSide.star = chosen(3, "3. ★★★");
        const CompiledConditions compiled =
            compileConditions({matchSide, {}}, DrawMode::Supplementary, QStringLiteral("P'01"));
        QCOMPARE(names(compiled.where, compiled.params), (QStringList{"甲", "乙", "庚"}));
        QCOMPARE(names(compiled.drawWhere, compiled.drawParams), (QStringList{"乙", "庚"}));
        // The record SQL writes values inline and carries no project exclusion.
        QCOMPARE(compiled.recordSql, QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1 AND Star = 3"));
    }

    void recordTextQuotesItsValues() {
        ConditionSide matchSide;
        // The inline value doubles the quote and keeps the ? as text, so the record SQL is never
        // read as having a parameter.
        matchSide.copProperty = text("O'Neil ? 公司");
        // An empty upper bound adds only the lower comparison and the currency.
        matchSide.capital = {true, "1.5", "", 1, "人民币"};
        const CompiledConditions compiled = compileConditions({matchSide, {}}, DrawMode::New, QString());
        QCOMPARE(compiled.recordSql,
                 QStringLiteral(
                     "SELECT * FROM Supplier WHERE +Enabled = 1 AND copProperty LIKE '%O''Neil ? 公司%' "
                     "ESCAPE '\\' AND Money >= 1.5 AND moneyType = 1"));
    }

    // Only ticked bounds are checked. Empty bounds pass, a sign and exponent form such as "-5" and
    // "2e3" parse, and grouped "5,000" is compared as 5000 against 100.
    void capitalProblems() {
        QCOMPARE(capitalProblem({true, "x", "", 1, {}}),
                 QStringLiteral("注册资金的下限不是有效的数字，请重新输入。"));
        QCOMPARE(capitalProblem({true, "", "1..2", 1, {}}),
                 QStringLiteral("注册资金的上限不是有效的数字，请重新输入。"));
        QCOMPARE(capitalProblem({true, "5,000", "100", 1, {}}),
                 QStringLiteral("注册资金的下限大于上限，请重新输入。"));
        QCOMPARE(capitalProblem({false, "x", "y", 1, {}}), QString());
        QCOMPARE(capitalProblem({true, "", "", 1, {}}), QString());
        QCOMPARE(capitalProblem({true, "-5", "2e3", 1, {}}), QString());
    }

    // The queries against real rows: avoided values go, empty columns stay, typed
    // wildcards match only themselves, long texts are plain values.
    void queriesSelectTheRightSuppliers() {
        // Four enabled suppliers from addSmallRegister, edited so that each condition below keeps
        // or drops a known ID.
        TestDataFile data;
        addSmallRegister();
        data.db().executeScript(QStringLiteral(
            "UPDATE Supplier SET copProperty = '民营企业', Money = 150, moneyType = 1, Pro1 = 2 WHERE ID = 1;"
            "UPDATE Supplier SET copProperty = '外资企业', Money = 150, moneyType = 2, U1 = '50%_折' WHERE "
            "ID = 2;"
            "UPDATE Supplier SET Money = 500, moneyType = 1, U1 = '50折', Pro1 = 1 WHERE ID = 3;"
            "UPDATE Supplier SET Memo = 'O''Neil\\备注' WHERE ID = 4;"));
        ConditionSide none;
        auto ids = [&](const ConditionSide& m, const ConditionSide& a) {
            return selected(compileConditions({m, a}, DrawMode::New, QString()));
        };
        // No condition on either side selects every enabled supplier.
        QCOMPARE(ids(none, none), (QList<qint64>{1, 2, 3, 4}));

        ConditionSide avoidNature;
        avoidNature.copProperty = text("外资");
        QCOMPARE(ids(none, avoidNature), (QList<qint64>{1, 3, 4}));
        ConditionSide avoidProperty;
        avoidProperty.property[0] = chosen(1, "大型企业");
        // Only ID 3 has Pro1 = 1. ID 1 has 2 and the others have no value, and an empty column is
        // not avoided.
        QCOMPARE(ids(none, avoidProperty), (QList<qint64>{1, 2, 4}));

        ConditionSide wildcard;
        wildcard.custom[0] = text("50%_");
        // The typed % and _ match only themselves: ID 2's '50%_折' matches, ID 3's '50折' does not.
        QCOMPARE(ids(wildcard, none), (QList<qint64>{2}));
        ConditionSide quoted;
        quoted.memo = text("O'Neil\\");
        QCOMPARE(ids(quoted, none), (QList<qint64>{4}));
        ConditionSide huge;
        // A 10000-character text is bound as a value and matches nothing, rather than failing the
        // query.
        huge.bound = text(QString(10000, u'供'));
        QCOMPARE(ids(huge, none), QList<qint64>{});

        ConditionSide matchCapital;
        matchCapital.capital = {true, "100", "1,000", 1, "人民币"};
        // 100 to 1,000 in currency 1 keeps ID 1 (150) and ID 3 (500); ID 2 has 150 but in currency
        // 2.
        QCOMPARE(ids(matchCapital, none), (QList<qint64>{1, 3}));
        ConditionSide avoidCapital;
        avoidCapital.capital = {true, "", "200", 1, "人民币"};
        // At most 200 in currency 1 removes only ID 1.
        QCOMPARE(ids(none, avoidCapital), (QList<qint64>{2, 3, 4}));

        ConditionSide starMatch;
        starMatch.star = chosen(5, "5. ★★★★★");
        QCOMPARE(ids(starMatch, none), QList<qint64>{});
        // A supplementary draw for a project with no P_S rows excludes nobody.
        QCOMPARE(selected(compileConditions({none, none}, DrawMode::Supplementary, QStringLiteral("P1"))),
                 (QList<qint64>{1, 2, 3, 4}));
        data.db().execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P1', 2), ('P2', 3)"));
        // The project is given as p1 but still excludes P1's supplier 2, so the project match
        // ignores case. Supplier 3 stays because it belongs to P2.
        QCOMPARE(selected(compileConditions({none, none}, DrawMode::Supplementary, QStringLiteral("p1"))),
                 (QList<qint64>{1, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(tst_ConditionCompiler)
#include "tst_conditioncompiler.moc"
