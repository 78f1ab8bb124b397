#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// A data file at the bounds its gate takes: every table the login reads whole (the
// accounts and their column layouts, the remembered values, the classes, the regions,
// the property lists) and the lot tool's tables filled to their most rows, every text
// at the longest its column may hold. The worst case for the windows that list them:
// every small class under the first big class, every city in the first province, every
// lot value and pick under the first lot, each remembered list the program reads at
// 500 values; the first suppliers (`fullSuppliers`) hold every text at its limit and
// belong to that class and province.
namespace BoundTables {

// `share` of each table's bound (1 at the real bounds; a test fills less of the large
// ones), though each remembered list stays at its 500 values.
void fill(Database& db, double share = 1.0, qint64 fullSuppliers = 20);

// The text a filled row `n` holds in `table`.`column`: its number, six digits, then
// ideographs up to the column's limit.
QString textAt(const QString& table, const QString& column, qint64 n);

// The remembered lists the windows read, in the order they are filled.
const QStringList& rememberedKeys();

} // namespace BoundTables
