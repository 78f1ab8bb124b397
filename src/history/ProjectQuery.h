#pragma once

#include <QString>
#include <QVariantList>

// A condition on the Project table as fixed SQL text with its bound values.
// The history list pages through it newest first; the advanced project search
// hands one over and the project export reads the one last run.
struct ProjectQuery {
    QString where = QStringLiteral("1=1");
    QVariantList params;
    // When set, only the projects this user drew (a junior operator's lists).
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

    // The list's order: newest draw first, later rows first among equal times.
    static QString newestFirst() { return QStringLiteral(" ORDER BY rndTime DESC, rowid DESC"); }

    QString selectText() const {
        return QStringLiteral("SELECT * FROM Project WHERE ") + condition() + newestFirst();
    }
};
