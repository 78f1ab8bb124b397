/*
 * Handles PageDown and PageUp in a list view that wraps top to bottom into columns. The target is
 * found by hit-testing one viewport width to the side of the current item, falling back to the
 * last or first row. handleKey then makes the target current and selected.
 */
#include "ListModePaging.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>

namespace ListModePaging {

namespace {

bool inColumns(const QListView& view) {
    // Only this layout flows down and then into the next column; other layouts keep Qt's own
    // paging.
    return view.viewMode() == QListView::ListMode && view.flow() == QListView::TopToBottom &&
           view.isWrapping();
}

} // namespace

QModelIndex pageTarget(const QListView& view, bool forward) {
    const QModelIndex current = view.currentIndex();
    const QAbstractItemModel* model = view.model();
    if (!inColumns(view) || !model || !current.isValid())
        return {};
    const int rows = model->rowCount(view.rootIndex());
    if (rows == 0)
        return {};
    const QRect from = view.visualRect(current);
    const int across = view.viewport()->width();
    // Hit-tests the current item's centre moved one viewport width right or left, taking the row
    // at the same height in the column a page over.
    const QModelIndex landed =
        view.indexAt(QPoint(from.center().x() + (forward ? across : -across), from.center().y()));
    if (landed.isValid() && landed != current)
        return landed;
    // Past either end, or the column there is shorter: the last or the first row.
    return model->index(forward ? rows - 1 : 0, current.column(), view.rootIndex());
}

bool handleKey(QListView& view, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_PageDown && key.key() != Qt::Key_PageUp) || key.modifiers() != Qt::NoModifier)
        return false;
    const QModelIndex target = pageTarget(view, key.key() == Qt::Key_PageDown);
    if (!target.isValid())
        return false;
    // ClearAndSelect leaves the target as the only selected row; returning true tells the caller
    // the key was handled.
    view.selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(target);
    return true;
}

} // namespace ListModePaging
