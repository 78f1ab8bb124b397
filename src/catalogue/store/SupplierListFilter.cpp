/*
 * Turns the typed state of the supplier list into either SQL or a question for the memory copies.
 * Scope::query gives the scope's own condition, query() wraps it and adds the status test and the
 * quick-search word, and indexFilter() and heldSearch() state the same rows for the memory index
 * or the advanced search's copies, or give nothing when they cannot.
 */
#include "SupplierListFilter.h"

#include "SupplierListQuery.h"

SqlQuery SupplierListFilter::Scope::query() const {
    // An advanced condition wins over any class, and a small class counts only together with its
    // big class. With neither set, the scope has no condition of its own.
    if (advanced)
        return *advanced;
    if (bigClass && smallClass)
        return {QStringLiteral("bigClass = ? AND smallClass = ?"), {*bigClass, *smallClass}};
    if (bigClass)
        return {QStringLiteral("bigClass = ?"), {*bigClass}};
    return {};
}

SqlQuery SupplierListFilter::query() const {
    const SqlQuery base = scope.query();
    if (listMode == AdvancedSearch)
        return base;
    SqlQuery query = base;
    // The parentheses keep an OR inside the scope's condition from binding to the ANDs added
    // below.
    query.where = QStringLiteral("(") + base.where + QStringLiteral(")");
    if (listMode == EnabledOnly)
        query.where += QStringLiteral(" AND Enabled <> 0");
    else if (listMode == PausedOnly)
        query.where += QStringLiteral(" AND Enabled = 0");
    // Only a column of the quick-search menu ever becomes part of the text.
    if (!word.isEmpty() && SupplierListQuery::isSearchField(field)) {
        query.where += QStringLiteral(" AND ") + field + QStringLiteral(" LIKE ? ESCAPE '\\'");
        query.params << containsPattern(word);
        // A contains-search reads every name: the narrow name index is far cheaper than the rows.
        if (field == u"Name")
            query.index = QStringLiteral("Supplier_Name");
    }
    return query;
}

std::optional<SupplierSearchIndex::Filter> SupplierListFilter::indexFilter() const {
    if (listMode == AdvancedSearch || scope.advanced)
        return std::nullopt;
    SupplierSearchIndex::Filter filter;
    filter.bigClass = scope.bigClass;
    // As in Scope::query, a small class without its big class narrows nothing.
    filter.smallClass = scope.bigClass ? scope.smallClass : std::nullopt;
    if (listMode == EnabledOnly)
        filter.state = SupplierSearchIndex::Filter::EnabledOnly;
    else if (listMode == PausedOnly)
        filter.state = SupplierSearchIndex::Filter::PausedOnly;
    else if (listMode != AllSuppliers)
        return std::nullopt;
    if (!word.isEmpty() && SupplierListQuery::isSearchField(field)) {
        if (!SupplierSearchIndex::holdsColumn(field))
            return std::nullopt;
        filter.column = field;
        filter.word = word;
    }
    return filter;
}

std::optional<SupplierSearch::Held> SupplierListFilter::heldSearch() const {
    // Only an advanced search whose SupplierSearch is known can be stated this way; held() may
    // still give nothing.
    if (listMode != AdvancedSearch || !scope.search)
        return std::nullopt;
    return scope.search->held();
}
