#include "SupplierCounts.h"

#include "Database.h"

namespace SupplierCounts {

Counts read(Database& db) {
    // One grouped pass gives all three counts from one reading of the register.
    const RecordSet rows =
        db.query(QStringLiteral("SELECT bigClass AS BigID, smallClass AS SmallID, "
                                "COUNT(*) AS n FROM Supplier GROUP BY bigClass, smallClass"));
    Counts counts;
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        const qint64 suppliers = rows.integer(row, QStringLiteral("n"));
        counts.total += suppliers;
        if (!rows.isNull(row, QStringLiteral("BigID")))
            counts.perBigClass[rows.integer(row, QStringLiteral("BigID"))] += suppliers;
        if (!rows.isNull(row, QStringLiteral("SmallID")))
            counts.perSmallClass[rows.integer(row, QStringLiteral("SmallID"))] += suppliers;
    }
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
