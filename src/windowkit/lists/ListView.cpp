/*
 * Turns a QTreeWidget into a flat report list that allows several selected rows and has movable
 * headers. It also gives ListColumnLayout its hooks: a column is shown by growing the column count
 * and writing its caption and alignment into the header item, and columns are removed by clearing
 * the rows and the headers together.
 */
#include "ListView.h"

#include "ListCellText.h"

#include <QHeaderView>

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    setColumnCount(0);
}

void ListView::useAsRowList(QTreeView* view) {
    view->setObjectName(QStringLiteral("lstView"));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setIconSize(QSize(16, 16));
    view->header()->setSectionsClickable(false);
}

QString ListView::cellText(const QVariant& value) {
    return listCellText(value);
}

void ListView::removeShownColumns() {
    clear();
    setColumnCount(0);
    setHeaderLabels({});
}

void ListView::showColumn(int index, const Column& column) {
    // Sets the count to index + 1, so columns must come in rising order; a lower index would cut
    // off the columns already shown after it.
    setColumnCount(index + 1);
    QTreeWidgetItem* headerRow = headerItem();
    headerRow->setText(index, column.caption);
    headerRow->setTextAlignment(index, qtAlignment(column.alignment));
}
