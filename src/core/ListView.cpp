#include "ListView.h"

#include "ListCellText.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>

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

Qt::Alignment ListView::qtAlignment(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QStringList ListView::columnKeys() const {
    QStringList keys;
    for (const Column& column : m_columns)
        keys << column.key;
    return keys;
}

QString ListView::cellText(const QVariant& value) {
    return listCellText(value);
}

void ListView::clearColumns() {
    clear();
    m_columns.clear();
    setColumnCount(0);
    setHeaderLabels({});
}

void ListView::addColumn(const Column& column) {
    m_columns.push_back(column);
    const int index = int(m_columns.size()) - 1;
    setColumnCount(index + 1);
    QTreeWidgetItem* headerRow = headerItem();
    headerRow->setText(index, column.caption);
    headerRow->setTextAlignment(index, qtAlignment(column.alignment));
    header()->resizeSection(index, column.width);
}

int ListView::columnOfKey(const QString& key) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int ListView::columnWidthPixels(int logicalIndex) const {
    return header()->sectionSize(logicalIndex);
}

int ListView::displayPosition(int logicalIndex) const {
    return header()->visualIndex(logicalIndex) + 1;
}

void ListView::arrangeColumnsByTag() {
    std::vector<int> order(m_columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_columns[size_t(a)].tag < m_columns[size_t(b)].tag; });
    for (int position = 0; position < int(order.size()); ++position)
        header()->moveSection(header()->visualIndex(order[size_t(position)]), position);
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
