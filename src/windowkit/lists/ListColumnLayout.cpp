/*
 * Keeps the column descriptions of a list and applies them through the subclass's header.
 * addColumn records a column and has the subclass show it, key lookups read the stored list, and
 * widths and screen positions come from the live header.
 */
#include "ListColumnLayout.h"

#include <QHeaderView>
#include <algorithm>
#include <numeric>

Qt::Alignment ListColumnLayout::qtAlignment(int alignment) {
    switch (alignment) {
    // Codes 1 and 2 mean right and centre; any other value aligns left.
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void ListColumnLayout::clearColumns() {
    m_columns.clear();
    removeShownColumns();
}

void ListColumnLayout::addColumn(const Column& column) {
    m_columns.push_back(column);
    const int index = int(m_columns.size()) - 1;
    showColumn(index, column);
    // Sized after showColumn, so that the header section at this index already exists.
    columnHeader()->resizeSection(index, column.width);
}

QStringList ListColumnLayout::columnKeys() const {
    QStringList keys;
    for (const Column& column : m_columns)
        keys << column.key;
    return keys;
}

int ListColumnLayout::columnOfKey(const QString& key) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int ListColumnLayout::columnWidthPixels(int logicalIndex) const {
    return columnHeader()->sectionSize(logicalIndex);
}

int ListColumnLayout::displayPosition(int logicalIndex) const {
    return columnHeader()->visualIndex(logicalIndex) + 1;
}

void ListColumnLayout::arrangeColumnsByTag() {
    std::vector<int> order(m_columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_columns[size_t(a)].tag < m_columns[size_t(b)].tag; });
    QHeaderView* header = columnHeader();
    for (int position = 0; position < int(order.size()); ++position)
        header->moveSection(header->visualIndex(order[size_t(position)]), position);
}
