#pragma once

#include <QString>
#include <QVariantList>

// A condition on the Log table as fixed SQL text with its bound values. The
// log viewer pages through it newest first; the advanced log search hands one
// over and the log export reads the one last run.
struct LogQuery {
    QString where = QStringLiteral("1=1");
    QVariantList params;
    // When set, only this user's own entries (every list of a user below level 3).
    QString ownerName;

    // The whole condition with the owner rule, and its values in order.
    QString condition() const {
        if (ownerName.isEmpty())
            return QStringLiteral("(") + where + QStringLiteral(")");
        return QStringLiteral("(") + where + QStringLiteral(") AND userName = ?");
    }
    QVariantList values() const {
        QVariantList all = params;
        if (!ownerName.isEmpty())
            all << ownerName;
        return all;
    }

    // The list's order: the newest entry first.
    static QString newestFirst() { return QStringLiteral(" ORDER BY ID DESC"); }

    QString selectText() const {
        return QStringLiteral("SELECT * FROM Log WHERE ") + condition() + newestFirst();
    }
};
