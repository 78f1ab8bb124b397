#include "SupplierListModel.h"

#include "MenuIcons.h"

#include <algorithm>

SupplierListModel::SupplierListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_enabledIcon(MenuIcons::icon(QStringLiteral("SUPPLIER")))
    , m_pausedIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"))) {}

void SupplierListModel::clearColumns() {
    beginResetModel();
    m_headers.clear();
    m_rows = Rows{};
    endResetModel();
}

void SupplierListModel::appendColumn(const QString& caption, Qt::Alignment alignment) {
    // Rows read for fewer columns would not fit: the list is filled again after its columns change.
    clearRows();
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    m_headers.push_back({caption, alignment});
    m_rows.columns = std::max(1, int(m_headers.size()));
    endInsertColumns();
}

void SupplierListModel::setRows(Rows rows) {
    Q_ASSERT(rows.columns == std::max(1, int(m_headers.size())));
    Q_ASSERT(rows.enabled.size() == rows.ids.size());
    Q_ASSERT(rows.cells.size() == rows.ids.size() * size_t(rows.columns));
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SupplierListModel::clearRows() {
    if (m_rows.ids.empty())
        return;
    beginResetModel();
    m_rows.ids.clear();
    m_rows.enabled.clear();
    m_rows.cells.clear();
    endResetModel();
}

qint64 SupplierListModel::idAt(int row) const {
    return row >= 0 && size_t(row) < m_rows.ids.size() ? m_rows.ids[size_t(row)] : 0;
}

int SupplierListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.ids.size());
}

int SupplierListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant SupplierListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.ids.size() ||
        size_t(index.column()) >= m_headers.size())
        return {};
    const size_t row = size_t(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_rows.cells[row * size_t(m_rows.columns) + size_t(column)];
    case Qt::DecorationRole:
        return column == 0 ? QVariant(m_rows.enabled[row] ? m_enabledIcon : m_pausedIcon) : QVariant();
    case Qt::UserRole:
        return column == 0 ? QVariant(m_rows.ids[row]) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_headers[size_t(column)].alignment);
    default:
        return {};
    }
}

QVariant SupplierListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[size_t(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headers[size_t(section)].alignment);
    return {};
}

Qt::ItemFlags SupplierListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
