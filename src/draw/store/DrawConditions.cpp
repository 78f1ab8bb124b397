#include "DrawConditions.h"

#include "SqlQuery.h"

#include <QLocale>
#include <cmath>

namespace {

// Separates the section headers from the items in the condition text.
const QString kLineBreak = QStringLiteral("\r\n");

using Test = SupplierDrawIndex::Test;
using Column = SupplierDrawIndex::Column;

// Appends fragments to the query, tests to the typed form and items to the text of one side.
class SideCompiler {
public:
    // Holds references into `compiled`, so it must not outlive it.
    SideCompiler(CompiledConditions& compiled)
        : m_where(compiled.where)
        , m_params(compiled.params)
        , m_text(compiled.conditionText)
        , m_tests(compiled.tests) {}

    // Each fragment is AND-ed onto the clause, and its values follow in the order of its ? marks.
    // The item ends in "; ", and the tests are appended in order.
    void add(const QString& fragment, const QVariantList& values, const QString& item,
             std::initializer_list<Test> tests) {
        m_where += QStringLiteral(" AND ") + fragment;
        m_params += values;
        m_text += item + QStringLiteral("; ");
        m_tests.insert(m_tests.end(), tests);
    }

    // An ID of 0 is the ignore entry, so a ticked "ignore" adds nothing.
    static bool taken(const ChoiceCondition& choice) { return choice.ticked && choice.id > 0; }
    // A ticked but empty text adds nothing.
    static bool taken(const TextCondition& typed) { return typed.ticked && !typed.text.isEmpty(); }

private:
    QString& m_where;
    QVariantList& m_params;
    QString& m_text;
    std::vector<Test>& m_tests;
};

Test test(Test::Kind kind, Column column, qint64 id = 0) {
    Test made;
    made.kind = kind;
    made.column = column;
    made.id = id;
    return made;
}

// The avoid side inverts the test: NotContains instead of Contains.
Test textTest(bool avoid, Column column, const QString& text) {
    Test made = test(avoid ? Test::Kind::NotContains : Test::Kind::Contains, column);
    made.text = text;
    return made;
}

// Bounds always test the Money column.
Test boundTest(Test::Kind kind, double bound) {
    Test made = test(kind, Column::Money);
    made.bound = bound;
    return made;
}

// In the SQL text the escape character is a single backslash.
QString likeFragment(const QString& column, bool avoid) {
    // A supplier without the avoided text stays in the draw, also when the column is empty.
    return avoid ? QStringLiteral("(%1 IS NULL OR %1 NOT LIKE ? ESCAPE '\\')").arg(column)
                 : QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
}

// On the avoid side a NULL column keeps the supplier, since `NULL <> ?` is never true in SQL.
QString equalFragment(const QString& column, bool avoid) {
    return avoid ? QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(column) : column + QStringLiteral(" = ?");
}

// The item reads like "备注 包含 'abc'", using the text as typed and not the LIKE pattern.
void compileText(SideCompiler& side, const TextCondition& typed, Column column, const QString& name,
                 const QString& label, bool avoid) {
    if (SideCompiler::taken(typed))
        side.add(likeFragment(name, avoid), {containsPattern(typed.text)},
                 label + QStringLiteral(" 包含 '") + typed.text + u'\'',
                 {textTest(avoid, column, typed.text)});
}

// The item reads like "星级=<entry>", using the entry shown and not the ID.
void compileChoice(SideCompiler& side, const ChoiceCondition& choice, Column column, const QString& name,
                   const QString& label, bool avoid) {
    if (SideCompiler::taken(choice))
        side.add(equalFragment(name, avoid), {choice.id}, label + u'=' + choice.entry,
                 {test(avoid ? Test::Kind::NotEqual : Test::Kind::Equal, column, choice.id)});
}

// A bound of 1000 gives "注册资金>=1000万" followed by the currency entry.
QString capitalItem(const QString& comparison, double bound, const CapitalCondition& capital) {
    return QStringLiteral("注册资金") + comparison + capitalBoundText(bound) + QStringLiteral("万") +
           capital.currencyEntry;
}

// Each bound is a fragment of its own that repeats the currency. Lower 10 and upper 50 give params
// [10, id, 50, id] and four tests.
void compileMatchCapital(SideCompiler& side, const CapitalCondition& capital) {
    if (!capital.ticked)
        return;
    if (const std::optional<double> lower = capitalBound(capital.lower))
        side.add(QStringLiteral("Money >= ? AND moneyType = ?"), {*lower, capital.currencyId},
                 capitalItem(QStringLiteral(">="), *lower, capital),
                 {boundTest(Test::Kind::AtLeast, *lower),
                  test(Test::Kind::Equal, Column::MoneyType, capital.currencyId)});
    if (const std::optional<double> upper = capitalBound(capital.upper))
        side.add(QStringLiteral("Money <= ? AND moneyType = ?"), {*upper, capital.currencyId},
                 capitalItem(QStringLiteral("<="), *upper, capital),
                 {boundTest(Test::Kind::AtMost, *upper),
                  test(Test::Kind::Equal, Column::MoneyType, capital.currencyId)});
}

// Excludes exactly the suppliers of that currency whose capital lies within the
// bounds given; suppliers without capital or currency stay.
void compileAvoidCapital(CompiledConditions& compiled, const CapitalCondition& capital) {
    if (!capital.ticked)
        return;
    const std::optional<double> lower = capitalBound(capital.lower);
    const std::optional<double> upper = capitalBound(capital.upper);
    // A ticked condition without any parsable bound adds nothing.
    if (!lower && !upper)
        return;
    QString& where = compiled.where;
    QVariantList& params = compiled.params;
    QString& text = compiled.conditionText;
    // A single test carries both bounds, and either may be empty.
    Test outside = test(Test::Kind::OutsideCapital, Column::MoneyType, capital.currencyId);
    outside.lower = lower;
    outside.upper = upper;
    compiled.tests.push_back(outside);
    // With lower 10 only, the clause is "AND (Money IS NULL OR moneyType IS NULL OR NOT (moneyType
    // = ? AND Money >= ?))" with params [id, 10].
    QString inRange = QStringLiteral("moneyType = ?");
    params << capital.currencyId;
    if (lower) {
        inRange += QStringLiteral(" AND Money >= ?");
        params << *lower;
        text += capitalItem(QStringLiteral(">="), *lower, capital) + QStringLiteral("; ");
    }
    if (upper) {
        inRange += QStringLiteral(" AND Money <= ?");
        params << *upper;
        text += capitalItem(QStringLiteral("<="), *upper, capital) + QStringLiteral("; ");
    }
    where +=
        QStringLiteral(" AND (Money IS NULL OR moneyType IS NULL OR NOT (") + inRange + QStringLiteral("))");
}

// The order of the calls fixes the order of the fragments, the params and the text items. The
// match side tests the class and place drop-downs each on its own.
void compileSide(CompiledConditions& compiled, const ConditionSide& side, bool avoid) {
    SideCompiler compiler(compiled);
    if (!avoid) {
        compileChoice(compiler, side.bigClass, Column::BigClass, QStringLiteral("bigClass"),
                      QStringLiteral("大类"), false);
        compileChoice(compiler, side.smallClass, Column::SmallClass, QStringLiteral("smallClass"),
                      QStringLiteral("小类"), false);
        compileChoice(compiler, side.province, Column::Province, QStringLiteral("Province"),
                      QStringLiteral("省份"), false);
        compileChoice(compiler, side.city, Column::City, QStringLiteral("City"), QStringLiteral("城市"),
                      false);
    } else {
        // A chosen small class (city) excludes only itself, not its big class (province).
        if (SideCompiler::taken(side.smallClass))
            compiler.add(equalFragment(QStringLiteral("smallClass"), true), {side.smallClass.id},
                         QStringLiteral("小类=(") + side.bigClass.entry + u')' + side.smallClass.entry,
                         {test(Test::Kind::NotEqual, Column::SmallClass, side.smallClass.id)});
        else
            compileChoice(compiler, side.bigClass, Column::BigClass, QStringLiteral("bigClass"),
                          QStringLiteral("大类"), true);
        if (SideCompiler::taken(side.city))
            compiler.add(equalFragment(QStringLiteral("City"), true), {side.city.id},
                         QStringLiteral("城市=(") + side.province.entry + u')' + side.city.entry,
                         {test(Test::Kind::NotEqual, Column::City, side.city.id)});
        else
            compileChoice(compiler, side.province, Column::Province, QStringLiteral("Province"),
                          QStringLiteral("省份"), true);
    }
    compileChoice(compiler, side.star, Column::Star, QStringLiteral("Star"), QStringLiteral("星级"), avoid);
    compileText(compiler, side.copProperty, Column::CopProperty, QStringLiteral("copProperty"),
                QStringLiteral("企业性质"), avoid);
    if (avoid)
        compileAvoidCapital(compiled, side.capital);
    else
        compileMatchCapital(compiler, side.capital);
    // For k = 0..5, custom[k] is compiled against column U(k+1), whose Column value is taken as U1
    // plus k.
    for (int k = 0; k < 6; ++k)
        compileText(compiler, side.custom[size_t(k)], Column(int(Column::U1) + k),
                    QStringLiteral("U%1").arg(k + 1), side.custom[size_t(k)].label, avoid);
    for (int k = 0; k < 6; ++k)
        compileChoice(compiler, side.property[size_t(k)], Column(int(Column::Pro1) + k),
                      QStringLiteral("Pro%1").arg(k + 1), side.property[size_t(k)].label, avoid);
    compileText(compiler, side.introduce, Column::Introduce, QStringLiteral("Introduce"),
                QStringLiteral("公司简介"), avoid);
    compileText(compiler, side.bound, Column::Bound, QStringLiteral("Bound"), QStringLiteral("经营范围"),
                avoid);
    compileText(compiler, side.memo, Column::Memo, QStringLiteral("Memo"), QStringLiteral("备注"), avoid);
}

// Integers become digits and doubles go through capitalBoundText. Everything else is quoted with
// its quotes doubled, so O'Brien becomes 'O''Brien'.
QString literal(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return capitalBoundText(value.toDouble());
    default: {
        QString text = value.toString();
        text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    }
}

} // namespace

// Tries the system locale first and then the C locale. Non-finite results such as "inf" are
// rejected, as is anything neither locale reads.
std::optional<double> capitalBound(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale::system().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Up to 15 significant digits in 'g' form: 1000 gives "1000", 0.5 gives "0.5".
QString capitalBoundText(double value) {
    return QString::number(value, 'g', 15);
}

// Empty bounds are allowed, and so are equal bounds. Only typed text that cannot be read, or a
// lower bound above the upper, is reported.
QString capitalProblem(const CapitalCondition& capital) {
    if (!capital.ticked)
        return {};
    const std::optional<double> lower = capitalBound(capital.lower);
    const std::optional<double> upper = capitalBound(capital.upper);
    if (!capital.lower.trimmed().isEmpty() && !lower)
        return QStringLiteral("注册资金的下限不是有效的数字，请重新输入。");
    if (!capital.upper.trimmed().isEmpty() && !upper)
        return QStringLiteral("注册资金的上限不是有效的数字，请重新输入。");
    if (lower && upper && *lower > *upper)
        return QStringLiteral("注册资金的下限大于上限，请重新输入。");
    return {};
}

// The clause always starts with Enabled = 1. A condition that is not ticked adds neither SQL nor
// text, though the section headers are always written.
CompiledConditions compileConditions(const DrawConditions& conditions, DrawMode mode,
                                     const QString& reRndNo) {
    CompiledConditions compiled;
    // Conditions on IDs, stars and capital are answered from the index that
    // starts with Enabled and holds those columns and the name. A typed text
    // lies outside it: then the unary + keeps the planner off that index, which
    // would look up each of its entries in the table, and it reads the table in
    // order (or through the class index) instead.
    compiled.where = QStringLiteral("Enabled = 1");
    compiled.conditionText = QStringLiteral("【符合】") + kLineBreak;
    compileSide(compiled, conditions.match, false);
    compiled.conditionText += kLineBreak + QStringLiteral("【回避】") + kLineBreak;
    compileSide(compiled, conditions.avoid, true);
    // Every text fragment contains " LIKE ", so any typed text condition triggers the prefix.
    if (compiled.where.contains(QStringLiteral(" LIKE ")))
        compiled.where.prepend(u'+');

    // The copy is made before the supplementary clause, so `where` and `params` still cover every
    // matching supplier.
    compiled.drawWhere = compiled.where;
    compiled.drawParams = compiled.params;
    if (mode == DrawMode::Supplementary) {
        compiled.drawWhere += QStringLiteral(" AND ID NOT IN (SELECT Supplier FROM P_S WHERE Project = ?)");
        compiled.drawParams << reRndNo;
        compiled.excludesProject = true;
        compiled.excludedProject = reRndNo;
    }
    // Built from `where`, so the record never includes the project exclusion.
    compiled.recordSql =
        withLiteralValues(QStringLiteral("SELECT * FROM Supplier WHERE ") + compiled.where, compiled.params);
    return compiled;
}

// The stored texts are the compiler's own, so that a saved draw keeps exactly what was shown.
QString DrawConditions::storedQuery() const {
    // Compiled in New mode, so the stored query never excludes a project.
    return compileConditions(*this, DrawMode::New, QString()).recordSql;
}

QString DrawConditions::storedText() const {
    return compileConditions(*this, DrawMode::New, QString()).conditionText;
}

// Each ' toggles the quoted state, so a ? inside a literal is kept, and a doubled quote toggles
// twice. A ? beyond the last value is kept as it is.
QString withLiteralValues(const QString& sql, const QVariantList& params) {
    QString result;
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar character : sql) {
        if (character == u'\'')
            quoted = !quoted;
        if (character == u'?' && !quoted && next < params.size())
            result += literal(params.at(next++));
        else
            result += character;
    }
    return result;
}
