#pragma once

#include "SupplierListFilter.h"

#include <QtGlobal>
#include <optional>

// Where the main window's supplier list stands: the class the tree chose, the
// filter of the shown page, the page and the highlighted row. The tree, the
// list and the supplier commands share it; other windows read it through the
// main window.
struct MainListPlace {
    qint64 currBig = 0;
    qint64 currSmall = 0;
    // The tree's node or the advanced search the list stands on.
    SupplierListFilter::Scope SQL;
    // The list's filter as the last load ran it; empty before the first load.
    std::optional<SupplierListFilter> outSQL;
    qint64 oldItem = 0;
    qint64 currItem = 0;
    qint64 currPage = 1;
    qint64 pageCount = 1;
};
