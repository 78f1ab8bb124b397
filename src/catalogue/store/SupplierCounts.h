#pragma once

#include "SupplierDrawIndex.h"

#include <QHash>
#include <optional>

class Database;

// The supplier counts of the statistics report, each read afresh.
namespace SupplierCounts {

// The suppliers in total and per big and small class ID; a supplier without a
// class, or with a class that names no class, counts where its class would.
struct Counts {
    qint64 total = 0;
    QHash<qint64, qint64> perBigClass;
    QHash<qint64, qint64> perSmallClass;
};

// Counted on `db`: at a million suppliers this takes seconds, so not on the
// window's thread.
Counts read(Database& db);

// Counted from the copy of the draw's columns held in memory, when it answers for
// `db`: a few milliseconds at a million suppliers.
std::optional<Counts> held(SupplierDrawIndex& index, Database& db);

} // namespace SupplierCounts
