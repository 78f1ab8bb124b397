#pragma once

#include "OwnedQuery.h"

// A condition on the Project table as fixed SQL text with its bound values, as
// a project list filter makes it. The history list pages through it newest
// first; the project export reads every row of it.
struct ProjectQuery : OwnedQuery {
    // The list's order: newest draw first, later rows first among equal times.
    static QString newestFirst() { return QStringLiteral(" ORDER BY rndTime DESC, rowid DESC"); }

    QString selectText() const { return selectAll() + condition() + newestFirst(); }

    // The rowids of every row of the condition in the order of the list's
    // workbook, oldest draw first.
    QString exportIdsText() const { return exportOrder(QStringLiteral("SELECT rowid FROM Project WHERE ")); }
    // The rows themselves in that order.
    QString exportText() const { return exportOrder(selectAll()); }

private:
    static QString selectAll() { return QStringLiteral("SELECT * FROM Project WHERE "); }
    QString exportOrder(const QString& select) const {
        return select + condition() + QStringLiteral(" ORDER BY rndTime ASC, rowid ASC");
    }
};
