#include "ListView.h"

#include "ListCellText.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Draws a cell that has no alignment of its own with its column's, when the list asks for that.
class ColumnAlignmentDelegate : public QStyledItemDelegate {
public:
    explicit ColumnAlignmentDelegate(ListView* list)
        : QStyledItemDelegate(list)
        , m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (m_list->columnAlignmentForCells() && column >= 0 && column < m_list->columnCountOfHeaders() &&
            !index.data(Qt::TextAlignmentRole).isValid())
            option->displayAlignment = ListView::qtAlignment(m_list->columnAt(column).alignment);
    }

private:
    ListView* m_list;
};

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    setColumnCount(0);
    setItemDelegate(new ColumnAlignmentDelegate(this));
}

void ListView::useAsRowList() {
    setObjectName(QStringLiteral("lstView"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIconSize(QSize(16, 16));
    header()->setSectionsClickable(false);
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
    setColumnCount(index + 1);
    QTreeWidgetItem* headerRow = headerItem();
    headerRow->setText(index, column.caption);
    headerRow->setTextAlignment(index, qtAlignment(column.alignment));
}

bool ListView::selectOnlyRow(qint64 row) {
    QTreeWidgetItem* item = topLevelItem(int(row - 1));
    if (!item)
        return false;
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
    return true;
}
