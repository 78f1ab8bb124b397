#pragma once

#include "RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Database;

// What the supplier print sheet reads: the supplier's row, the names its ID
// columns stand for and the office's labels for the custom fields and property lists.
namespace SupplierSheetStore {

struct Labels {
    QStringList propertyTitles = QStringList(6); // Pro1Name .. Pro6Name
    QStringList fieldLabels = QStringList(6);    // SupplierU1Name .. SupplierU6Name
};
// Empty labels when publicSet has no row.
Labels labels(Database& db);

// The supplier's whole row; empty when there is none.
RecordSet supplier(Database& db, qint64 id);

// The Name of the row `id` names in `table` (one of the program's own reference
// tables); none when there is no such row or no id.
std::optional<QString> referenceName(Database& db, const QString& table, const QVariant& id);

} // namespace SupplierSheetStore
