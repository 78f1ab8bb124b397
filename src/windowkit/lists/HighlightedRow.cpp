/*
 * Attaches a helper to an item view, as the view's child, that names the row the user sees
 * highlighted: the current index's column-0 sibling, but only while that cell is selected.
 * Selection and model changes are forwarded as one changed() signal. Setters make a row current
 * and the only selected one and scroll to it, with static equivalents for QTreeWidget and
 * QListWidget items.
 */
#include "HighlightedRow.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QTreeWidget>

HighlightedRow::HighlightedRow(QAbstractItemView* view)
    : QObject(view)
    , m_view(view) {
    // of() finds the helper among the view's direct children by this object name.
    setObjectName(QStringLiteral("HighlightedRow"));
    watchModel();
}

HighlightedRow* HighlightedRow::of(const QAbstractItemView* view) {
    return view ? view->findChild<HighlightedRow*>(QStringLiteral("HighlightedRow"),
                                                   Qt::FindDirectChildrenOnly)
                : nullptr;
}

void HighlightedRow::watchModel() {
    QItemSelectionModel* selection = m_view->selectionModel();
    QAbstractItemModel* model = m_view->model();
    // Only the model and selection model present now are watched; if either is missing, nothing is
    // connected.
    if (!selection || !model)
        return;
    connect(selection, &QItemSelectionModel::currentChanged, this, &HighlightedRow::announce);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &HighlightedRow::announce);
    // Removing rows and clearing the list change the selection without a selectionChanged signal.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &HighlightedRow::announce);
    connect(model, &QAbstractItemModel::modelReset, this, &HighlightedRow::announce);
    connect(model, &QAbstractItemModel::layoutChanged, this, &HighlightedRow::announce);
}

void HighlightedRow::announce() {
    // A view that is being destroyed is no item view any more (its model clears
    // itself as it goes): its window, half destroyed too, must not be told.
    if (qobject_cast<QAbstractItemView*>(m_view.data()))
        emit changed();
}

QModelIndex HighlightedRow::index() const {
    if (!m_view || !m_view->selectionModel())
        return {};
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (!current.isValid())
        return {};
    // The current and selected tests both use column 0, so a row selected whole counts.
    const QModelIndex first = current.siblingAtColumn(0);
    // Column 0 stands for the row: an icon view sharing the selection selects no other column.
    return m_view->selectionModel()->isSelected(first) ? first : QModelIndex();
}

qint64 HighlightedRow::position() const {
    const QModelIndex found = index();
    // Rows count from 1 so that 0 can mean none: row 4 gives 5.
    return found.isValid() ? found.row() + 1 : 0;
}

void HighlightedRow::setIndex(const QModelIndex& index) {
    if (!m_view || !m_view->selectionModel())
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (!index.isValid()) {
        selection->clear();
        return;
    }
    // Column 0 with Rows selects the whole row, so index() finds it selected; scrolling uses the
    // index as passed.
    selection->setCurrentIndex(index.siblingAtColumn(0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void HighlightedRow::setPosition(qint64 position) {
    if (!m_view || !m_view->model())
        return;
    const QAbstractItemModel* model = m_view->model();
    const QModelIndex root = m_view->rootIndex();
    // Only rows directly under the root count: with 5 rows, position 5 selects row 4, while 6 or 0
    // clears the selection.
    if (position < 1 || position > model->rowCount(root))
        setIndex({});
    else
        setIndex(model->index(int(position - 1), 0, root));
}

QTreeWidgetItem* HighlightedRow::item(const QTreeWidget* tree) {
    QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    // A current item that is not selected counts as no highlight, as in index().
    return current && current->isSelected() ? current : nullptr;
}

QListWidgetItem* HighlightedRow::item(const QListWidget* list) {
    QListWidgetItem* current = list ? list->currentItem() : nullptr;
    return current && current->isSelected() ? current : nullptr;
}

void HighlightedRow::highlight(QTreeWidget* tree, QTreeWidgetItem* item) {
    if (!item) {
        // Clearing the selection model drops the current item as well as the selection.
        tree->selectionModel()->clear();
        return;
    }
    tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollToItem(item);
}

void HighlightedRow::highlight(QListWidget* list, QListWidgetItem* item) {
    if (!item) {
        list->selectionModel()->clear();
        return;
    }
    list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(item);
}
