#include "SupplierCounts.h"

#include "Database.h"

namespace SupplierCounts {

qint64 total(Database& db) {
    return db.query(QStringLiteral("SELECT COUNT(*) AS n FROM Supplier")).integer(0, QStringLiteral("n"));
}

QHash<qint64, qint64> perClass(Database& db, ClassStore::Kind kind) {
    const QString column =
        kind == ClassStore::Kind::Big ? QStringLiteral("bigClass") : QStringLiteral("smallClass");
    QHash<qint64, qint64> counts;
    const RecordSet rows =
        db.query(QStringLiteral("SELECT %1 AS ClassID, COUNT(*) AS n FROM Supplier GROUP BY %1").arg(column));
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        if (!rows.isNull(row, QStringLiteral("ClassID")))
            counts.insert(rows.integer(row, QStringLiteral("ClassID")),
                          rows.integer(row, QStringLiteral("n")));
    }
    return counts;
}

} // namespace SupplierCounts
