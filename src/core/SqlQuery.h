#pragma once

#include <QString>
#include <QVariantList>

// A condition on the Supplier table as fixed SQL text with its bound values:
// the supplier list pages through "SELECT * FROM Supplier WHERE <where>".
struct SqlQuery {
    QString where = QStringLiteral("1=1");
    QVariantList params;

    // The whole query in the list's order, newest first.
    QString selectText() const {
        return QStringLiteral("SELECT * FROM Supplier WHERE ") + where + QStringLiteral(" ORDER BY ID DESC");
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
