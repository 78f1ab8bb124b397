/*
 * Moves a tree list's highlight one top-level row up or down. Rows are numbered from 1 in
 * currItem, and the row that was left is kept in oldItem.
 */
#include "SteppedList.h"

#include <QTreeWidget>

QTreeWidgetItem* SteppedList::stepHighlight(QTreeWidget* list, qint64& currItem, qint64& oldItem,
                                            bool previous) {
    const qint64 rows = list->topLevelItemCount();
    const qint64 current = currItem;
    // Nothing moves at an end of the list. For example, with 5 rows and currItem 5, stepping
    // forward returns nullptr and leaves both counters as they were.
    if (rows <= 1 || (previous ? current <= 1 : current >= rows))
        return nullptr;
    const qint64 next = previous ? current - 1 : current + 1;
    oldItem = current;
    currItem = next;
    if (QTreeWidgetItem* old = list->topLevelItem(int(current - 1)))
        old->setSelected(false);
    QTreeWidgetItem* item = list->topLevelItem(int(next - 1));
    if (!item)
        return nullptr;
    list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    return item;
}
