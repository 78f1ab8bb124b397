/*
 * Answers the print sheet's reads with one query each on the given connection: labels from
 * publicSet's first row, a supplier's row by ID, and a reference ID's Name, giving none for a null
 * id or a missing row.
 */
#include "SupplierSheetStore.h"

#include "Database.h"

namespace SupplierSheetStore {

Labels labels(Database& db) {
    Labels labels;
    const RecordSet settings = db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (!settings.isEmpty()) {
        // Slot i reads Pro(i+1)Name and SupplierU(i+1)Name, so slot 0 reads Pro1Name and
        // SupplierU1Name.
        for (int i = 0; i < 6; ++i) {
            labels.propertyTitles[i] = settings.text(0, QStringLiteral("Pro%1Name").arg(i + 1));
            labels.fieldLabels[i] = settings.text(0, QStringLiteral("SupplierU%1Name").arg(i + 1));
        }
    }
    return labels;
}

RecordSet supplier(Database& db, qint64 id) {
    return db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ? LIMIT 1"), {id});
}

std::optional<QString> referenceName(Database& db, const QString& table, const QVariant& id) {
    if (id.isNull())
        return std::nullopt;
    // The table names are the program's own; only the id comes from the data.
    const RecordSet rows =
        db.query(QStringLiteral("SELECT Name FROM %1 WHERE ID = ? LIMIT 1").arg(table), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.text(0, QStringLiteral("Name"));
}

} // namespace SupplierSheetStore
