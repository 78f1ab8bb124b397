#include "SupplierListModel.h"

#include "MenuIcons.h"

#include <algorithm>

SupplierListModel::Rows::Rows(int columns, size_t expectedRows)
    : m_columns(std::max(columns, 1)) {
    m_ids.reserve(expectedRows);
    m_enabled.reserve(expectedRows);
    m_cellEnds.reserve(expectedRows * size_t(m_columns));
}

void SupplierListModel::Rows::addRow(qint64 id, bool enabled) {
    Q_ASSERT(m_cellEnds.size() == m_ids.size() * size_t(m_columns));
    m_ids.push_back(id);
    m_enabled.push_back(enabled);
}

void SupplierListModel::Rows::addCell(std::string_view utf8) {
    m_text.append(utf8.data(), qsizetype(utf8.size()));
    m_cellEnds.push_back(quint32(m_text.size()));
}

QString SupplierListModel::Rows::cell(size_t row, int column) const {
    const size_t at = row * size_t(m_columns) + size_t(column);
    if (at >= m_cellEnds.size())
        return {};
    const quint32 begin = at == 0 ? 0 : m_cellEnds[at - 1];
    return QString::fromUtf8(m_text.constData() + begin, qsizetype(m_cellEnds[at] - begin));
}

SupplierListModel::SupplierListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_enabledIcon(MenuIcons::icon(QStringLiteral("SUPPLIER")))
    , m_pausedIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"))) {}

void SupplierListModel::clearColumns() {
    beginResetModel();
    m_headers.clear();
    m_rows = Rows();
    endResetModel();
}

void SupplierListModel::appendColumn(const QString& caption, Qt::Alignment alignment) {
    // Rows read for fewer columns would not fit: the list is filled again after its columns change.
    clearRows();
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    m_headers.push_back({caption, alignment});
    m_rows = Rows(int(m_headers.size()));
    endInsertColumns();
}

void SupplierListModel::setRows(Rows rows) {
    Q_ASSERT(rows.columns() == std::max(1, int(m_headers.size())));
    Q_ASSERT(rows.m_cellEnds.size() == rows.count() * size_t(rows.columns()));
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SupplierListModel::clearRows() {
    if (m_rows.count() == 0)
        return;
    beginResetModel();
    m_rows = Rows(m_rows.columns());
    endResetModel();
}

qint64 SupplierListModel::idAt(int row) const {
    return row >= 0 && size_t(row) < m_rows.count() ? m_rows.m_ids[size_t(row)] : 0;
}

int SupplierListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.count());
}

int SupplierListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant SupplierListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.count() ||
        size_t(index.column()) >= m_headers.size())
        return {};
    const size_t row = size_t(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? m_rows.cell(row, 0).trimmed() : m_rows.cell(row, column);
    case Qt::DecorationRole:
        return column == 0 ? QVariant(m_rows.m_enabled[row] ? m_enabledIcon : m_pausedIcon) : QVariant();
    case Qt::UserRole:
        return column == 0 ? QVariant(m_rows.m_ids[row]) : QVariant();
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
