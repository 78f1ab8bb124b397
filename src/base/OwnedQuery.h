#pragma once

#include <QString>
#include <QVariantList>

// A condition on one table as fixed SQL text with its bound values, which a
// list window pages through. A user below the level that sees everyone's rows
// is held to the own ones by an exact comparison of `userName`.
struct OwnedQuery {
    QString where = QStringLiteral("1=1");
    QVariantList params;
    // When set, only the rows of this user.
    QString ownerName;

    // The whole condition with the owner rule, and its values in order.
    QString condition() const {
        if (ownerName.isEmpty())
            return QStringLiteral("(") + where + QStringLiteral(")");
        return QStringLiteral("(") + where + QStringLiteral(") AND userName = ?");
    }
    // Whether the condition lets every row through: no test and no owner rule.
    bool takesEveryRow() const { return where == QLatin1String("1=1") && ownerName.isEmpty(); }
    QVariantList values() const {
        QVariantList all = params;
        if (!ownerName.isEmpty())
            all << ownerName;
        return all;
    }
};
