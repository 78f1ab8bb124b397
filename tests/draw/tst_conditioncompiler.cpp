#include "AppState.h"
#include "Database.h"
#include "DrawConditions.h"
#include "ProgramState.h"
#include "SmallRegister.h"
#include "TestDataFile.h"

#include <QtTest>
#include <functional>

// The draw's conditions: what the compiler makes of each kind and what the
// queries select.
class tst_ConditionCompiler : public QObject {
    Q_OBJECT

    static ChoiceCondition chosen(qint64 id, const QString& entry, const QString& label = QString()) {
        return {true, id, entry, label};
    }
    static TextCondition text(const QString& value, const QString& label = QString()) {
        return {true, value, label};
    }

    // IDs of the enabled suppliers that a compiled condition selects, ascending.
    static QList<qint64> selected(const CompiledConditions& compiled) {
        const RecordSet rows = dbConn->query(QStringLiteral("SELECT ID FROM Supplier WHERE ") +
                                                 compiled.drawWhere + QStringLiteral(" ORDER BY ID"),
                                             compiled.drawParams);
        QList<qint64> ids;
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            ids << rows.integer(row, QStringLiteral("ID"));
        return ids;
    }

private slots:
    void nothingTicked() {
        const CompiledConditions compiled = compileConditions({}, DrawMode::New, QString());
        QCOMPARE(compiled.where, QStringLiteral("Enabled = 1"));
        QVERIFY(compiled.params.isEmpty());
        QCOMPARE(compiled.conditionText, QStringLiteral("【符合】\r\n\r\n【回避】\r\n"));
        QCOMPARE(compiled.drawWhere, compiled.where);
        QCOMPARE(compiled.recordSql, QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1"));
    }

    void eachKindOfCondition() {
        struct Case {
            const char* name;
            std::function<void(ConditionSide& match, ConditionSide& avoid)> set;
            QString fragment; // after "Enabled = 1"
            QVariantList params;
            QString text; // the condition text
        };
        const QString match = QStringLiteral("【符合】\r\n");
        const QString avoid = QStringLiteral("\r\n【回避】\r\n");
        const QList<Case> cases = {
            {"match classes, region and star",
             [](ConditionSide& m, ConditionSide&) {
                 m.bigClass = chosen(1, "办公用品");
                 m.smallClass = chosen(2, "文具");
                 m.province = chosen(19, "广东省");
                 m.city = chosen(200, "广州市");
                 m.star = chosen(3, "3. ★★★");
             },
             " AND bigClass = ? AND smallClass = ? AND Province = ? AND City = ? AND Star = ?",
             {1, 2, 19, 200, 3},
             match + "大类=办公用品; 小类=文具; 省份=广东省; 城市=广州市; 星级=3. ★★★; " + avoid},
            {"ticked with ==忽略== and unticked choices add nothing",
             [](ConditionSide& m, ConditionSide& a) {
                 m.bigClass = chosen(0, "==忽略==");
                 m.star = {false, 4, "4. ★★★★", {}};
                 a.property[0] = chosen(0, "==忽略==", "企业规模");
             },
             "",
             {},
             match + avoid},
            {"typed texts: Chinese, wildcards and a backslash are values",
             [](ConditionSide& m, ConditionSide&) {
                 m.copProperty = text("民营");
                 m.custom[0] = text("50%_\\", "资质证书号");
                 m.introduce = text("软件");
                 m.bound = text("印刷");
                 m.memo = text("优秀");
             },
             " AND copProperty LIKE ? ESCAPE '\\' AND U1 LIKE ? ESCAPE '\\' AND Introduce LIKE ? ESCAPE '\\'"
             " AND Bound LIKE ? ESCAPE '\\' AND Memo LIKE ? ESCAPE '\\'",
             {"%民营%", "%50\\%\\_\\\\%", "%软件%", "%印刷%", "%优秀%"},
             match +
                 "企业性质 包含 '民营'; 资质证书号 包含 '50%_\\'; 公司简介 包含 '软件'; 经营范围 包含 "
                 "'印刷'; "
                 "备注 包含 '优秀'; " +
                 avoid},
            {"match capital: each bound with its own currency, grouped number parsed once",
             [](ConditionSide& m, ConditionSide&) {
                 m.capital = {true, "1,000", " 5000 ", 1, "人民币"};
             },
             " AND Money >= ? AND moneyType = ? AND Money <= ? AND moneyType = ?",
             {1000.0, 1, 5000.0, 1},
             match + "注册资金>=1000万人民币; 注册资金<=5000万人民币; " + avoid},
            {"a bound that is not a number leaves the other bound",
             [](ConditionSide& m, ConditionSide&) {
                 m.capital = {true, "abc", "80", 2, "美元"};
             },
             " AND Money <= ? AND moneyType = ?",
             {80.0, 2},
             match + "注册资金<=80万美元; " + avoid},
            {"avoid: a small class excludes only itself",
             [](ConditionSide&, ConditionSide& a) {
                 a.bigClass = chosen(1, "办公用品");
                 a.smallClass = chosen(2, "文具");
                 a.province = chosen(19, "广东省");
             },
             " AND (smallClass IS NULL OR smallClass <> ?) AND (Province IS NULL OR Province <> ?)",
             {2, 19},
             match + avoid + "小类=(办公用品)文具; 省份=广东省; "},
            {"avoid: a city excludes only itself; a big class alone",
             [](ConditionSide&, ConditionSide& a) {
                 a.bigClass = chosen(2, "电子产品");
                 a.province = chosen(19, "广东省");
                 a.city = chosen(200, "广州市");
             },
             " AND (bigClass IS NULL OR bigClass <> ?) AND (City IS NULL OR City <> ?)",
             {2, 200},
             match + avoid + "大类=电子产品; 城市=(广东省)广州市; "},
            {"avoid texts, custom 6 and property 6",
             [](ConditionSide&, ConditionSide& a) {
                 a.copProperty = text("外资");
                 a.custom[5] = text("黑名单", "其他信息");
                 a.property[5] = chosen(3, "主管部门推荐", "入库方式");
             },
             " AND (copProperty IS NULL OR copProperty NOT LIKE ? ESCAPE '\\')"
             " AND (U6 IS NULL OR U6 NOT LIKE ? ESCAPE '\\') AND (Pro6 IS NULL OR Pro6 <> ?)",
             {"%外资%", "%黑名单%", 3},
             match + avoid + "企业性质 包含 '外资'; 其他信息 包含 '黑名单'; 入库方式=主管部门推荐; "},
            {"avoid capital excludes the range in that currency",
             [](ConditionSide&, ConditionSide& a) {
                 a.capital = {true, "100", "200", 1, "人民币"};
             },
             " AND (Money IS NULL OR moneyType IS NULL OR NOT (moneyType = ? AND Money >= ? AND Money <= ?))",
             {1, 100.0, 200.0},
             match + avoid + "注册资金>=100万人民币; 注册资金<=200万人民币; "},
        };
        for (const Case& each : cases) {
            ConditionSide matchSide;
            ConditionSide avoidSide;
            each.set(matchSide, avoidSide);
            const CompiledConditions compiled =
                compileConditions({matchSide, avoidSide}, DrawMode::New, QString());
            // A typed text is read from the table, the rest from the draw index.
            const QString base = each.fragment.contains(QStringLiteral("LIKE"))
                                     ? QStringLiteral("+Enabled = 1")
                                     : QStringLiteral("Enabled = 1");
            QVERIFY2(compiled.where == base + each.fragment,
                     qPrintable(QString::fromUtf8(each.name) + u'|' + compiled.where));
            QVERIFY2(compiled.params == each.params, each.name);
            QVERIFY2(compiled.conditionText == each.text,
                     qPrintable(QString::fromUtf8(each.name) + u'|' + compiled.conditionText));
        }
    }

    void supplementaryDrawExcludesTheProjectOnlyWhenDrawing() {
        ConditionSide matchSide;
        matchSide.star = chosen(2, "2. ★★");
        const CompiledConditions compiled =
            compileConditions({matchSide, {}}, DrawMode::Supplementary, QStringLiteral("P'01"));
        QCOMPARE(compiled.where, QStringLiteral("Enabled = 1 AND Star = ?"));
        QCOMPARE(compiled.drawWhere,
                 compiled.where + " AND ID NOT IN (SELECT Supplier FROM P_S WHERE Project = ?)");
        QCOMPARE(compiled.drawParams, (QVariantList{2, "P'01"}));
        QCOMPARE(compiled.recordSql, QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1 AND Star = 2"));
    }

    void recordTextQuotesItsValues() {
        ConditionSide matchSide;
        matchSide.copProperty = text("O'Neil ? 公司");
        matchSide.capital = {true, "1.5", "", 1, "人民币"};
        const CompiledConditions compiled = compileConditions({matchSide, {}}, DrawMode::New, QString());
        QCOMPARE(compiled.recordSql,
                 QStringLiteral(
                     "SELECT * FROM Supplier WHERE +Enabled = 1 AND copProperty LIKE '%O''Neil ? 公司%' "
                     "ESCAPE '\\' AND Money >= 1.5 AND moneyType = 1"));
    }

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
        TestDataFile data;
        addSmallRegister();
        dbConn->executeScript(QStringLiteral(
            "UPDATE Supplier SET copProperty = '民营企业', Money = 150, moneyType = 1, Pro1 = 2 WHERE ID = 1;"
            "UPDATE Supplier SET copProperty = '外资企业', Money = 150, moneyType = 2, U1 = '50%_折' WHERE "
            "ID = 2;"
            "UPDATE Supplier SET Money = 500, moneyType = 1, U1 = '50折', Pro1 = 1 WHERE ID = 3;"
            "UPDATE Supplier SET Memo = 'O''Neil\\备注' WHERE ID = 4;"));
        ConditionSide none;
        auto ids = [&](const ConditionSide& m, const ConditionSide& a) {
            return selected(compileConditions({m, a}, DrawMode::New, QString()));
        };
        QCOMPARE(ids(none, none), (QList<qint64>{1, 2, 3, 4}));

        ConditionSide avoidNature;
        avoidNature.copProperty = text("外资");
        QCOMPARE(ids(none, avoidNature), (QList<qint64>{1, 3, 4}));
        ConditionSide avoidProperty;
        avoidProperty.property[0] = chosen(1, "大型企业");
        QCOMPARE(ids(none, avoidProperty), (QList<qint64>{1, 2, 4}));

        ConditionSide wildcard;
        wildcard.custom[0] = text("50%_");
        QCOMPARE(ids(wildcard, none), (QList<qint64>{2}));
        ConditionSide quoted;
        quoted.memo = text("O'Neil\\");
        QCOMPARE(ids(quoted, none), (QList<qint64>{4}));
        ConditionSide huge;
        huge.bound = text(QString(10000, u'供'));
        QCOMPARE(ids(huge, none), QList<qint64>{});

        ConditionSide matchCapital;
        matchCapital.capital = {true, "100", "1,000", 1, "人民币"};
        QCOMPARE(ids(matchCapital, none), (QList<qint64>{1, 3}));
        ConditionSide avoidCapital;
        avoidCapital.capital = {true, "", "200", 1, "人民币"};
        QCOMPARE(ids(none, avoidCapital), (QList<qint64>{2, 3, 4}));

        ConditionSide starMatch;
        starMatch.star = chosen(5, "5. ★★★★★");
        QCOMPARE(ids(starMatch, none), QList<qint64>{});
        QCOMPARE(selected(compileConditions({none, none}, DrawMode::Supplementary, QStringLiteral("P1"))),
                 (QList<qint64>{1, 2, 3, 4}));
        dbConn->execute(QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P1', 2), ('P2', 3)"));
        QCOMPARE(selected(compileConditions({none, none}, DrawMode::Supplementary, QStringLiteral("p1"))),
                 (QList<qint64>{1, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(tst_ConditionCompiler)
#include "tst_conditioncompiler.moc"
