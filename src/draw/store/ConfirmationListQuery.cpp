/*
 * Reads what the confirmation window shows: a project's P_S rows in ID order, one Supplier row and
 * one rndCondition row. Each read is a single parameterised query, and none of them writes.
 */
#include "ConfirmationListQuery.h"

#include "Database.h"

namespace ConfirmationListQuery {

// `prjNo` is matched exactly as given; it is not trimmed here.
std::vector<DrawnRow> drawnRows(Database& db, const QString& prjNo) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT ID, Supplier, rndCondition, reRndTime, Confirm FROM P_S WHERE Project = ? "
                       "ORDER BY ID ASC"),
        {prjNo});
    std::vector<DrawnRow> result;
    result.reserve(size_t(rows.rowCount()));
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        DrawnRow drawn;
        drawn.id = rows.integer(row, QStringLiteral("ID"));
        drawn.supplier = rows.integer(row, QStringLiteral("Supplier"));
        drawn.condition = rows.text(row, QStringLiteral("rndCondition"));
        // A NULL time leaves `reDrawnTime` unset, while any non-NULL text sets it, even an empty
        // one.
        if (!rows.isNull(row, QStringLiteral("reRndTime")))
            drawn.reDrawnTime = rows.text(row, QStringLiteral("reRndTime"));
        // Any nonzero Confirm counts as confirmed.
        drawn.confirmed = rows.integer(row, QStringLiteral("Confirm")) != 0;
        result.push_back(drawn);
    }
    return result;
}

RecordSet supplier(Database& db, qint64 id) {
    return db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ? LIMIT 1"), {id});
}

std::optional<StoredCondition> condition(Database& db, qint64 id) {
    const RecordSet found =
        db.query(QStringLiteral("SELECT ID, TXT FROM rndCondition WHERE ID = ? LIMIT 1"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return StoredCondition{found.text(0, QStringLiteral("ID")), found.text(0, QStringLiteral("TXT"))};
}

} // namespace ConfirmationListQuery
