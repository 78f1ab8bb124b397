#pragma once

#include "RecordSet.h"
#include "SqlQuery.h"
#include "SupplierSearchIndex.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class Database;
class QObject;
class RowView;

// How the supplier list narrows its base query and splits it into pages.
namespace SupplierListQuery {

struct SearchField {
    QString caption;
    QString column;
};
// The columns the quick search can look in, with their menu texts.
const QList<SearchField>& searchFields();
bool isSearchField(const QString& column);

// One page of a query of `total` rows. Page 1 holds the oldest suppliers,
// lowest ID first; `offset` counts rows in ascending ID order.
struct Page {
    qint64 pageCount = 1;
    qint64 page = 1;
    qint64 offset = 0;
    qint64 rows = 0;
};
Page page(qint64 total, qint64 perPage, qint64 requestedPage);

// How many suppliers the query finds.
qint64 count(Database& db, const SqlQuery& query);

// The rows of one page in ascending ID order.
RecordSet readPage(Database& db, const SqlQuery& query, qint64 total, const Page& page);

// The IDs of one page in ascending order, read through the narrow paging index.
std::vector<qint64> pageIds(Database& db, const SqlQuery& query, qint64 total, const Page& page);

// The Supplier columns of the data file as it spells them.
QStringList supplierColumns(Database& db);

// Reads the first `rows` suppliers (the page "显示全部" shows of the whole register)
// into the page cache of the connection `connection` gives while `window` is idle.
void prepareShowAll(QObject* window, std::function<Database*()> connection, qint64 rows);

// Reads the given columns (ID first) of the suppliers with these IDs, in
// ascending ID order; `ids` ascending. Column names must come from supplierColumns().
void forEachSupplier(Database& db, const qint64* ids, size_t count, const QStringList& columns,
                     const std::function<void(const RowView& row)>& visit);

// The names standing for the IDs of the reference columns among `columnKeys`
// (currency, province, city, classes) by column key; each table is read once.
QHash<QString, QHash<qint64, QString>> referenceNames(Database& db, const QStringList& columnKeys);

// Which paging commands lead somewhere.
struct PagingState {
    bool previous = false;
    bool next = false;
    bool first = false;
    bool last = false;
};
PagingState pagingState(qint64 page, qint64 pageCount);

} // namespace SupplierListQuery
