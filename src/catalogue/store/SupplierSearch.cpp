/*
 * Builds an advanced supplier search in two forms from one pass: the SQL condition and the tests
 * for the memory copies. The list index takes the name and state, and the draw index takes the
 * rest. The Both helper appends each condition to both at once, build() drives it in a fixed
 * order, and query() and held() each run build() and keep one half. heldIds() answers a Held from
 * the copies by intersecting their sorted ID lists, and leadingNumber() reads the number at the
 * front of typed input.
 */
#include "SupplierSearch.h"

#include "DateTimeText.h"
#include "FoundingDateKey.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace {

using Column = SupplierDrawIndex::Column;
using Test = SupplierDrawIndex::Test;

// Each condition goes into the query and into the draw copy's tests at once.
struct Both {
    SqlQuery& query;
    SupplierSearch::Held& held;

    void contains(const QString& column, Column heldColumn, const QString& text) {
        // An empty text here, like an ID of 0 in equals, means no condition and adds nothing to
        // either side.
        if (text.isEmpty())
            return;
        query.where += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        query.params << containsPattern(text);
        Test test;
        test.kind = Test::Kind::Contains;
        test.column = heldColumn;
        test.text = text;
        held.draw.push_back(test);
    }

    void equals(const QString& column, Column heldColumn, qint64 id) {
        if (id == 0)
            return;
        query.where += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
        query.params << id;
        Test test;
        test.column = heldColumn;
        test.id = id;
        held.draw.push_back(test);
    }

    // The founding date's day against a bound; the draw's copy ranks only the days "yyyy-MM-dd".
    void founded(const char* comparison, Test::Kind kind, const QString& day, bool& memoryAnswers) {
        // The SQL bound is added even when the day cannot be ranked in memory. Then only
        // memoryAnswers turns false, so held() gives nothing while query() still filters.
        query.where += QStringLiteral(" AND substr(foundDate, 1, 10) %1 ?").arg(QLatin1String(comparison));
        query.params << day;
        const std::optional<qint32> value = FoundingDateKey::boundValue(day);
        if (!value) {
            memoryAnswers = false;
            return;
        }
        Test test;
        test.kind = kind;
        test.id = *value;
        held.draw.push_back(test);
    }

    // Money within a bound, in the given currency.
    void capital(const char* comparison, Test::Kind kind, double bound, qint64 moneyType) {
        query.where += QStringLiteral(" AND Money %1 ? AND moneyType = ?").arg(QLatin1String(comparison));
        query.params << bound << moneyType;
        // The money bound and the currency are two separate tests, so a row matches only with
        // both, as in the SQL.
        Test money;
        money.kind = kind;
        money.bound = bound;
        held.draw.push_back(money);
        Test currency;
        currency.column = Column::MoneyType;
        currency.id = moneyType;
        held.draw.push_back(currency);
    }
};

} // namespace

void SupplierSearch::build(SqlQuery& query, Held& held, bool& memoryAnswers) const {
    // The 1=1 start lets every condition begin with AND. Resetting held and memoryAnswers means a
    // reused pair never keeps earlier conditions.
    query = SqlQuery{QStringLiteral("1=1"), {}};
    held = Held{};
    memoryAnswers = true;
    Both both{query, held};
    // The name and the state go to the list's filter, not to the draw's tests.
    if (!name.isEmpty()) {
        query.where += QStringLiteral(" AND Name LIKE ? ESCAPE '\\'");
        query.params << containsPattern(name);
        held.list.column = QStringLiteral("Name");
        held.list.word = name;
    }
    if (state == 1) {
        query.where += QStringLiteral(" AND Enabled <> 0");
        held.list.state = SupplierSearchIndex::Filter::EnabledOnly;
    } else if (state == 2) {
        query.where += QStringLiteral(" AND Enabled = 0");
        held.list.state = SupplierSearchIndex::Filter::PausedOnly;
    }
    both.equals(QStringLiteral("Star"), Column::Star, star);
    both.equals(QStringLiteral("bigClass"), Column::BigClass, bigClass);
    both.equals(QStringLiteral("smallClass"), Column::SmallClass, smallClass);
    both.equals(QStringLiteral("Province"), Column::Province, province);
    both.equals(QStringLiteral("City"), Column::City, city);
    // foundDate holds a date-time; comparing its date part keeps the last day in the range.
    if (foundFrom)
        both.founded(">=", Test::Kind::FoundFrom, dateText(*foundFrom), memoryAnswers);
    if (foundTo)
        both.founded("<=", Test::Kind::FoundTo, dateText(*foundTo), memoryAnswers);
    if (moneyFrom)
        both.capital(">=", Test::Kind::AtLeast, *moneyFrom, moneyType);
    if (moneyTo)
        both.capital("<=", Test::Kind::AtMost, *moneyTo, moneyType);
    both.contains(QStringLiteral("copProperty"), Column::CopProperty, copProperty);
    // Relies on U1 to U6 and Pro1 to Pro6 being consecutive in Column, since the offsets from U1
    // and Pro1 pick them.
    for (int i = 0; i < 6; ++i)
        both.contains(QStringLiteral("U%1").arg(i + 1), Column(int(Column::U1) + i), u[size_t(i)]);
    for (int i = 0; i < 6; ++i)
        both.equals(QStringLiteral("Pro%1").arg(i + 1), Column(int(Column::Pro1) + i), pro[size_t(i)]);
    both.contains(QStringLiteral("Introduce"), Column::Introduce, introduce);
    both.contains(QStringLiteral("Bound"), Column::Bound, bound);
    both.contains(QStringLiteral("Memo"), Column::Memo, memo);
}

SqlQuery SupplierSearch::query() const {
    SqlQuery query;
    Held held;
    bool memoryAnswers = true;
    // The whole build runs even though only the query is kept.
    build(query, held, memoryAnswers);
    return query;
}

std::optional<SupplierSearch::Held> SupplierSearch::held() const {
    SqlQuery query;
    Held held;
    bool memoryAnswers = true;
    build(query, held, memoryAnswers);
    // A founding-date bound the copies cannot rank makes the whole Held unusable, so the database
    // answers instead.
    if (!memoryAnswers)
        return std::nullopt;
    return held;
}

std::optional<std::vector<qint64>>
SupplierSearch::heldIds(const Held& held, Database& db, SupplierSearchIndex& list, SupplierDrawIndex& draw) {
    // The list's copy answers the state and the name, and all suppliers when nothing else is asked.
    const bool asksList = held.list.state != SupplierSearchIndex::Filter::AnyState ||
                          !held.list.word.isEmpty() || held.draw.empty();
    std::shared_ptr<const std::vector<qint64>> listed;
    if (asksList) {
        listed = list.matchingIds(held.list);
        // A null result from the list index means it cannot answer now.
        if (!listed)
            return std::nullopt;
        if (held.draw.empty())
            return *listed;
    }
    std::optional<std::vector<qint64>> drawn = draw.matching(db, held.draw);
    // A missing draw answer gives nothing. When the list was not asked, the draw's IDs stand
    // alone.
    if (!drawn || !listed)
        return drawn;
    std::vector<qint64> both;
    // Both lists must be ascending: {2, 5, 9} and {5, 9, 11} give {5, 9}.
    std::set_intersection(listed->begin(), listed->end(), drawn->begin(), drawn->end(),
                          std::back_inserter(both));
    return both;
}

double leadingNumber(const QString& text) {
    QString compact = text;
    // All blanks go first, so "1 2万" reads as 12.
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    // The pattern also takes "12.", ".5" and an exponent; the C locale below fixes "." as the
    // decimal point whatever the user's locale.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(compact);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0), &ok);
    return ok ? value : 0;
}
