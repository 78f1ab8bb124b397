#pragma once

#include "RecordSet.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

// What the confirmation window reads: a project's drawn suppliers in draw
// order, each supplier's own row, and the stored conditions of a draw.
namespace ConfirmationListQuery {

struct DrawnRow {
    qint64 id = 0; // P_S.ID
    qint64 supplier = 0;
    QString condition;                  // the rndCondition row's number, as text
    std::optional<QString> reDrawnTime; // set for a supplier of a supplementary draw
    bool confirmed = false;
};

std::vector<DrawnRow> drawnRows(Database& db, const QString& prjNo);
// The Supplier row of that ID, every column; empty when the supplier is gone.
RecordSet supplier(Database& db, qint64 id);

struct StoredCondition {
    QString id;
    QString text;
};

// The readable conditions kept for a draw; empty when the row is gone.
std::optional<StoredCondition> condition(Database& db, qint64 id);

} // namespace ConfirmationListQuery
