#pragma once

#include "OwnedQuery.h"

// A condition on the Log table as fixed SQL text with its bound values. The
// log viewer pages through it newest first; the advanced log search hands one
// over and the log export reads the one last run.
struct LogQuery : OwnedQuery {
    // The list's order: the newest entry first.
    static QString newestFirst() { return QStringLiteral(" ORDER BY ID DESC"); }

    QString selectText() const {
        return QStringLiteral("SELECT * FROM Log WHERE ") + condition() + newestFirst();
    }
};
