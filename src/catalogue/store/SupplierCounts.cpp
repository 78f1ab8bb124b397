#include "SupplierCounts.h"

#include "Database.h"

namespace SupplierCounts {

namespace {

QHash<qint64, qint64> perClass(Database& db, const QString& column) {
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

} // namespace

Counts read(Database& db) {
    // Three counts, each over one column's index: grouping by both columns at once has
    // no index to read and sorts the whole register, several times slower.
    Counts counts;
    counts.total =
        db.query(QStringLiteral("SELECT COUNT(*) AS n FROM Supplier")).integer(0, QStringLiteral("n"));
    counts.perBigClass = perClass(db, QStringLiteral("bigClass"));
    counts.perSmallClass = perClass(db, QStringLiteral("smallClass"));
    return counts;
}

std::optional<Counts> held(SupplierDrawIndex& index, Database& db) {
    const std::optional<std::vector<SupplierDrawIndex::ClassPair>> pairs = index.classPairs(db);
    if (!pairs)
        return std::nullopt;
    Counts counts;
    for (const SupplierDrawIndex::ClassPair& pair : *pairs) {
        counts.total += pair.suppliers;
        counts.perBigClass[pair.bigClass] += pair.suppliers;
        counts.perSmallClass[pair.smallClass] += pair.suppliers;
    }
    return counts;
}

} // namespace SupplierCounts
