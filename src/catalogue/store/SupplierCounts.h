#pragma once

#include "ClassStore.h"

#include <QHash>

class Database;

// The supplier counts of the statistics report, each read afresh.
namespace SupplierCounts {

// All suppliers.
qint64 total(Database& db);

// Suppliers per big or small class ID, from one grouped count; suppliers
// without a class are not counted.
QHash<qint64, qint64> perClass(Database& db, ClassStore::Kind kind);

} // namespace SupplierCounts
