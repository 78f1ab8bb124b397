#pragma once

#include "RecordSet.h"
#include "SqlQuery.h"

#include <QList>
#include <QString>

// How the supplier list narrows its base query and splits it into pages.
namespace SupplierListQuery {

// Status filters of the list: all, only enabled ("正常状态"), only paused ("暂停状态").
enum ListMode { AdvancedSearch = -1, AllSuppliers = 0, EnabledOnly = 1, PausedOnly = 2 };

struct SearchField {
    QString caption;
    QString column;
};
// The columns the quick search can look in, with their menu texts.
const QList<SearchField>& searchFields();
bool isSearchField(const QString& column);

// The base query narrowed by the status filter and the quick-search word;
// an advanced search runs as it stands.
SqlQuery listQuery(const SqlQuery& base, int listMode, const QString& field, const QString& keyword);

// One page of a query of `total` rows. Page 1 holds the oldest suppliers,
// lowest ID first; `offset` counts rows in ascending ID order.
struct Page {
    qint64 pageCount = 1;
    qint64 page = 1;
    qint64 offset = 0;
    qint64 rows = 0;
};
Page page(qint64 total, qint64 perPage, qint64 requestedPage);

// The rows of one page in ascending ID order.
RecordSet readPage(const SqlQuery& query, qint64 total, const Page& page);

// Which paging commands lead somewhere.
struct PagingState {
    bool previous = false;
    bool next = false;
    bool first = false;
    bool last = false;
};
PagingState pagingState(qint64 page, qint64 pageCount);

} // namespace SupplierListQuery
