#pragma once

#include <QString>
#include <QVariantList>

// A condition on the Supplier table as fixed SQL text with its bound values:
// the supplier list pages through "SELECT * FROM Supplier WHERE <where>".
struct SqlQuery {
    SqlQuery() = default;
    SqlQuery(QString whereText, QVariantList values = {}, QString indexName = {})
        : where(std::move(whereText))
        , params(std::move(values))
        , index(std::move(indexName)) {}

    QString where = QStringLiteral("1=1");
    QVariantList params;
    // An index that finds the rows faster than the planner's own choice, for
    // queries that must read every name ("Supplier_Name"); empty for none.
    QString index;

    // "FROM Supplier", with the index when one is named.
    QString from() const {
        return index.isEmpty() ? QStringLiteral("FROM Supplier")
                               : QStringLiteral("FROM Supplier INDEXED BY ") + index;
    }

    // The whole query in the list's order, newest first.
    QString selectText() const {
        return QStringLiteral("SELECT * FROM Supplier WHERE ") + where + QStringLiteral(" ORDER BY ID DESC");
    }

    // The rowids of every row, the oldest supplier first, with the named index, as
    // the export writes them.
    QString oldestFirstIdsText() const { return oldestFirst(QStringLiteral("SELECT rowid ")); }
    // The rows themselves in that order.
    QString oldestFirstText() const { return oldestFirst(QStringLiteral("SELECT * ")); }

private:
    QString oldestFirst(const QString& select) const {
        return select + from() + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ID ASC");
    }
};

// Escapes the LIKE wildcards of a typed word and wraps it for "contains";
// the query says ESCAPE '\'.
inline QString containsPattern(const QString& word) {
    QString escaped = word;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}
