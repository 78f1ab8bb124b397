#include "ProjectSearchQuery.h"

#include "DateTimeText.h"
#include "SqlQuery.h"

namespace {

void addContains(ProjectQuery& query, const QString& column, const QString& text) {
    if (text.isEmpty())
        return;
    // Typed "%" and "_" are searched as themselves.
    query.where += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    query.params << containsPattern(text);
}

// Date-times are stored as "YYYY-MM-DD HH:MM:SS", so text order is time order.
void addBound(ProjectQuery& query, const QString& column, const char* comparison,
              const std::optional<QDateTime>& bound) {
    if (!bound)
        return;
    query.where += QStringLiteral(" AND ") + column + u' ' + QLatin1String(comparison) + QStringLiteral(" ?");
    query.params << dateTimeText(*bound);
}

} // namespace

ProjectQuery ProjectSearchQuery::query() const {
    ProjectQuery query;
    if (archive == Unarchived)
        query.where += QStringLiteral(" AND Confirm = 0");
    else if (archive == Archived)
        query.where += QStringLiteral(" AND Confirm <> 0");
    addContains(query, QStringLiteral("prjNo"), number);
    addContains(query, QStringLiteral("Name"), name);
    addContains(query, QStringLiteral("Address"), address);
    addContains(query, QStringLiteral("userName"), userName);
    addContains(query, QStringLiteral("Memo"), memo);
    addBound(query, QStringLiteral("rndTime"), ">=", drawFrom);
    addBound(query, QStringLiteral("rndTime"), "<=", drawTo);
    addBound(query, QStringLiteral("pbTime"), ">=", evaluationFrom);
    addBound(query, QStringLiteral("pbTime"), "<=", evaluationTo);
    for (int i = 1; i <= 12; ++i)
        addContains(query, QStringLiteral("P_Field%1").arg(i), fields[size_t(i - 1)]);
    return query;
}
