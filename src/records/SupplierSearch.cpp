/*
 * Turns the advanced search's conditions into a WHERE text with positional ? placeholders, and
 * parses the number at the start of typed text. query() starts from 1=1 so every condition can be
 * appended as " AND ...". Each condition appends its placeholders and pushes its values in the
 * same order, so params stays aligned with the ? marks.
 */
#include "SupplierSearch.h"

#include "DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Adds a LIKE condition that uses backslash as the escape character, bound to
// containsPattern(text). Empty text adds nothing.
void addContains(SqlQuery& query, const QString& column, const QString& text) {
    if (text.isEmpty())
        return;
    query.where += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    query.params << containsPattern(text);
}

// An id of 0 means no choice and adds nothing, so 0 itself can never be searched for.
void addEquals(SqlQuery& query, const QString& column, qint64 id) {
    if (id == 0)
        return;
    query.where += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    query.params << id;
}

} // namespace

SqlQuery SupplierSearch::query() const {
    SqlQuery query{QStringLiteral("1=1"), {}};
    addContains(query, QStringLiteral("Name"), name);
    // State 1 keeps rows whose Enabled is non-zero and state 2 those whose Enabled is 0. Any other
    // value adds no condition.
    if (state == 1)
        query.where += QStringLiteral(" AND Enabled <> 0");
    else if (state == 2)
        query.where += QStringLiteral(" AND Enabled = 0");
    addEquals(query, QStringLiteral("Star"), star);
    addEquals(query, QStringLiteral("bigClass"), bigClass);
    addEquals(query, QStringLiteral("smallClass"), smallClass);
    addEquals(query, QStringLiteral("Province"), province);
    addEquals(query, QStringLiteral("City"), city);
    // foundDate holds a date-time; comparing its date part keeps the last day in the range.
    if (foundFrom) {
        // The dates are compared as text, so dateText must give the same fixed-width form as the
        // first 10 characters of foundDate for the order to hold.
        query.where += QStringLiteral(" AND substr(foundDate, 1, 10) >= ?");
        query.params << dateText(*foundFrom);
    }
    if (foundTo) {
        query.where += QStringLiteral(" AND substr(foundDate, 1, 10) <= ?");
        query.params << dateText(*foundTo);
    }
    if (moneyFrom) {
        // Each money bound carries its own moneyType condition. With both bounds set, moneyType is
        // bound twice, once for each.
        query.where += QStringLiteral(" AND Money >= ? AND moneyType = ?");
        query.params << *moneyFrom << moneyType;
    }
    if (moneyTo) {
        query.where += QStringLiteral(" AND Money <= ? AND moneyType = ?");
        query.params << *moneyTo << moneyType;
    }
    addContains(query, QStringLiteral("copProperty"), copProperty);
    // Custom fields U1 to U6 and properties Pro1 to Pro6 map to array indexes 0 to 5.
    for (int i = 0; i < 6; ++i)
        addContains(query, QStringLiteral("U%1").arg(i + 1), u[size_t(i)]);
    for (int i = 0; i < 6; ++i)
        addEquals(query, QStringLiteral("Pro%1").arg(i + 1), pro[size_t(i)]);
    addContains(query, QStringLiteral("Introduce"), introduce);
    addContains(query, QStringLiteral("Bound"), bound);
    addContains(query, QStringLiteral("Memo"), memo);
    return query;
}

double leadingNumber(const QString& text) {
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(compact);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0), &ok);
    return ok ? value : 0;
}
