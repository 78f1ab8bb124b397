#include "SupplierListView.h"

#include "SupplierListModel.h"

#include <QHeaderView>

SupplierListView::SupplierListView(QWidget* parent)
    : QTreeView(parent)
    , m_rows(new SupplierListModel(this)) {
    setModel(m_rows);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
}

QHeaderView* SupplierListView::columnHeader() const {
    return header();
}

void SupplierListView::removeShownColumns() {
    m_rows->clearColumns();
}

void SupplierListView::showColumn(int, const Column& column) {
    m_rows->appendColumn(column.caption, qtAlignment(column.alignment));
}
