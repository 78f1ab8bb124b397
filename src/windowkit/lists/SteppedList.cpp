/*
 * Moves a list's highlight one row and keeps the caller's 1-based current and previous counters in
 * step with the view's selection. The widget-tree overload runs the model-based step and maps the
 * row it reaches to its top-level item.
 */
#include "SteppedList.h"

#include <QTreeWidget>

QModelIndex SteppedList::stepHighlight(QAbstractItemView* list, qint64& currItem, qint64& oldItem,
                                       bool previous) {
    const QAbstractItemModel* model = list->model();
    QItemSelectionModel* selection = list->selectionModel();
    const qint64 rows = model->rowCount();
    const qint64 current = currItem;
    // With 5 rows and current 5, stepping forward returns invalid and leaves both counters as they
    // were; with current 0, stepping forward goes to row 1.
    if (rows <= 1 || (previous ? current <= 1 : current >= rows))
        return {};
    const qint64 next = previous ? current - 1 : current + 1;
    // The counters change before the new row's index is looked up.
    oldItem = current;
    currItem = next;
    const QModelIndex old = model->index(int(current - 1), 0);
    if (old.isValid())
        selection->select(old, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    const QModelIndex item = model->index(int(next - 1), 0);
    if (!item.isValid())
        return {};
    // NoUpdate moves the current index without touching the selection, so rows selected elsewhere
    // stay selected; only the old row is deselected.
    selection->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
    selection->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return item;
}

QTreeWidgetItem* SteppedList::stepHighlight(QTreeWidget* list, qint64& currItem, qint64& oldItem,
                                            bool previous) {
    const QModelIndex row = stepHighlight(static_cast<QAbstractItemView*>(list), currItem, oldItem, previous);
    return row.isValid() ? list->topLevelItem(row.row()) : nullptr;
}
