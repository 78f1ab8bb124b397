/*
 * A QTreeView set up as a flat, multi-select list of whole rows over a RowListModel that it
 * creates and parents to itself. Column captions and alignment reach that model only through the
 * ListColumnLayout hooks at the end, which clear the model's columns and append them one at a
 * time.
 */
#include "RowListView.h"

#include "ListView.h"
#include "RowListModel.h"

#include <QHeaderView>

RowListView::RowListView(QWidget* parent)
    : QTreeView(parent)
    , m_rows(new RowListModel(this)) {
    setModel(m_rows);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Movable sections let the user reorder columns; with the last section not stretched, each
    // column keeps the width set for it.
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
}

void RowListView::useAsRowList() {
    ListView::useAsRowList(this);
}

QRect RowListView::visualRowRect(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const QHeaderView* columns = header();
    // The header's pixel 0 and its last pixel, in viewport coordinates, give the visually first
    // and last columns after any moves; e.g. offset 100 and length 600 probe positions -100 and
    // 499, and the union of their cells spans the whole row.
    const int first = columns->logicalIndexAt(-columns->offset());
    const int last = columns->logicalIndexAt(columns->length() - columns->offset() - 1);
    return visualRect(index.siblingAtColumn(first)) | visualRect(index.siblingAtColumn(last));
}

QHeaderView* RowListView::columnHeader() const {
    return header();
}

void RowListView::removeShownColumns() {
    m_rows->clearColumns();
}

void RowListView::showColumn(int, const Column& column) {
    m_rows->appendColumn(column.caption, qtAlignment(column.alignment));
}
