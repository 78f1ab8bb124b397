/*
 * Turns a ProjectListFilter into a ProjectQuery, taking either the advanced search or the status
 * filter with its quick-search word. Each condition is appended to `where` as SQL text with ?
 * placeholders, and its value is pushed to `params` in the same order, which keeps placeholders
 * and values aligned. Typed text never enters the SQL text, and the owner restriction is copied
 * into either kind.
 */
#include "ProjectListFilter.h"

#include "DateTimeText.h"
#include "HistoryListQuery.h"
#include "SqlQuery.h"

namespace {

// An empty text adds no condition. containsPattern builds the bound pattern, and the ESCAPE clause
// names backslash as the escape character.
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
    // An unset bound adds no condition. A set bound is bound as dateTimeText, in the stored
    // layout.
    if (!bound)
        return;
    query.where += QStringLiteral(" AND ") + column + u' ' + QLatin1String(comparison) + QStringLiteral(" ?");
    query.params << dateTimeText(*bound);
}

ProjectQuery searchQuery(const ProjectSearch& search) {
    ProjectQuery query;
    // AnyState, or any other value, adds no archive condition.
    if (search.archive == ProjectSearch::Unarchived)
        query.where += QStringLiteral(" AND Confirm = 0");
    else if (search.archive == ProjectSearch::Archived)
        query.where += QStringLiteral(" AND Confirm <> 0");
    addContains(query, QStringLiteral("prjNo"), search.number);
    addContains(query, QStringLiteral("Name"), search.name);
    addContains(query, QStringLiteral("Address"), search.address);
    addContains(query, QStringLiteral("userName"), search.userName);
    addContains(query, QStringLiteral("Memo"), search.memo);
    // >= and <= keep both ends of each range, so an equal time matches.
    addBound(query, QStringLiteral("rndTime"), ">=", search.drawFrom);
    addBound(query, QStringLiteral("rndTime"), "<=", search.drawTo);
    addBound(query, QStringLiteral("pbTime"), ">=", search.evaluationFrom);
    addBound(query, QStringLiteral("pbTime"), "<=", search.evaluationTo);
    for (int i = 1; i <= 12; ++i)
        addContains(query, QStringLiteral("P_Field%1").arg(i), search.fields[size_t(i - 1)]);
    return query;
}

ProjectQuery filterQuery(int listMode, const QString& field, const QString& word) {
    ProjectQuery query;
    if (listMode == ProjectListFilter::Unarchived)
        query.where = QStringLiteral("Confirm = 0");
    else if (listMode == ProjectListFilter::Archived)
        query.where = QStringLiteral("Confirm <> 0");
    // Only a column of the field menu ever becomes part of the text.
    if (!word.isEmpty() && HistoryListQuery::isSearchField(field))
        addContains(query, field, word);
    return query;
}

} // namespace

ProjectQuery ProjectListFilter::query() const {
    // Any listMode other than AdvancedSearch goes through filterQuery, where a value outside the
    // three filters adds no status condition.
    ProjectQuery made = listMode == AdvancedSearch ? searchQuery(search) : filterQuery(listMode, field, word);
    made.ownerName = ownerName;
    return made;
}
