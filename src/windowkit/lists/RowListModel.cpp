/*
 * Holds a report list's rows as flat arrays and serves them through QAbstractTableModel: IDs,
 * kinds, and every cell's UTF-8 text in one byte array with an end offset per cell. Rows are built
 * apart from the model with addRow then addCell, handed over whole by setRows, and read back by
 * slot row × cellsPerRow + column, where a keyed row's key takes slot 0. Appending a column drops
 * all rows, so columns are set before rows are filled.
 */
#include "RowListModel.h"

#include <QStringEncoder>
#include <algorithm>

namespace {

// The rows read before the text of the rest is reserved from their length.
constexpr size_t kMeasuredRows = 64;

} // namespace

// Keeps at least one column, so cellsPerRow is never 0 and the slot arithmetic holds. The
// reservations are only a hint: rows beyond expectedRows still grow the vectors.
RowListModel::Rows::Rows(int columns, size_t expectedRows, bool keyed)
    : m_columns(std::max(columns, 1))
    , m_keyed(keyed)
    , m_expectedRows(expectedRows) {
    m_ids.reserve(expectedRows);
    m_kinds.reserve(expectedRows);
    m_cellEnds.reserve(expectedRows * cellsPerRow());
}

void RowListModel::Rows::startRow(qint64 id, quint8 kind) {
    // The row before must be complete, having taken exactly cellsPerRow cells.
    Q_ASSERT(m_cellEnds.size() == m_ids.size() * cellsPerRow());
    // Grown step by step, the text of a long list was copied at each step into
    // memory touched for the first time, which took most of the list's load; the
    // first rows tell how much the expected ones need, with a quarter to spare.
    if (m_ids.size() == kMeasuredRows && m_expectedRows > kMeasuredRows * 2) {
        // Example: 64 rows holding 6400 bytes give perRow 101. With 10000 rows expected, 101 ×
        // 10000 × 5/4 = 1262500 bytes are reserved, capped at the range of the quint32 end
        // offsets.
        const qint64 perRow = m_text.size() / qint64(kMeasuredRows) + 1;
        m_text.reserve(std::min<qint64>(perRow * qint64(m_expectedRows) * 5 / 4, UINT32_MAX));
    }
    m_ids.push_back(id);
    m_kinds.push_back(kind);
}

void RowListModel::Rows::addRow(qint64 id, quint8 kind) {
    Q_ASSERT(!m_keyed);
    startRow(id, kind);
}

void RowListModel::Rows::addRow(qint64 id, quint8 kind, const QString& key) {
    Q_ASSERT(m_keyed);
    startRow(id, kind);
    addCell(key);
}

void RowListModel::Rows::addRow(qint64 id, quint8 kind, std::string_view utf8Key) {
    Q_ASSERT(m_keyed);
    startRow(id, kind);
    addCell(utf8Key);
}

void RowListModel::Rows::addCell(std::string_view utf8) {
    m_text.append(utf8.data(), qsizetype(utf8.size()));
    m_cellEnds.push_back(quint32(m_text.size()));
}

void RowListModel::Rows::addCell(const QString& text) {
    // Encoded straight into the cells' text: no string of its own per cell.
    QStringEncoder utf8(QStringEncoder::Utf8);
    const qsizetype begin = m_text.size();
    // requiredSpace gives the worst case, so the buffer is sized for it first and then cut back to
    // where the encoder stopped.
    m_text.resize(begin + utf8.requiredSpace(text.size()));
    const char* end = utf8.appendToBuffer(m_text.data() + begin, text);
    m_text.truncate(end - m_text.constData());
    m_cellEnds.push_back(quint32(m_text.size()));
}

QString RowListModel::Rows::cellAt(size_t index) const {
    if (index >= m_cellEnds.size())
        return {};
    // A cell starts where the one before ended, and cell 0 starts at 0. An index past the last
    // cell gives an empty string.
    const quint32 begin = index == 0 ? 0 : m_cellEnds[index - 1];
    return QString::fromUtf8(m_text.constData() + begin, qsizetype(m_cellEnds[index] - begin));
}

QString RowListModel::Rows::cell(size_t row, int column) const {
    // Example: 3 columns, keyed, make 4 slots per row; row 2, column 1 is slot 2×4 + 1 + 1 = 10.
    return cellAt(row * cellsPerRow() + (m_keyed ? 1 : 0) + size_t(column));
}

QString RowListModel::Rows::key(size_t row) const {
    return m_keyed ? cellAt(row * cellsPerRow()) : QString();
}

void RowListModel::Rows::remove(size_t row) {
    // Cuts the row's bytes out of the text, then lowers every later end offset by the bytes
    // removed, which costs time in proportion to the later cells. Example: ends 5, 9, 12, 20, 26,
    // 30 with 2 slots per row; removing row 1 takes bytes 9 to 20 (11 bytes), leaving 5, 9, 15,
    // 19.
    const size_t first = row * cellsPerRow();
    const size_t last = first + cellsPerRow() - 1;
    const quint32 begin = first == 0 ? 0 : m_cellEnds[first - 1];
    const quint32 removed = m_cellEnds[last] - begin;
    m_text.remove(begin, removed);
    m_cellEnds.erase(m_cellEnds.begin() + qsizetype(first), m_cellEnds.begin() + qsizetype(last + 1));
    for (size_t i = first; i < m_cellEnds.size(); ++i)
        m_cellEnds[i] -= removed;
    m_ids.erase(m_ids.begin() + qsizetype(row));
    m_kinds.erase(m_kinds.begin() + qsizetype(row));
}

RowListModel::RowListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void RowListModel::setKindIcons(std::vector<QIcon> icons) {
    m_kindIcons = std::move(icons);
}

void RowListModel::clearColumns() {
    beginResetModel();
    m_headers.clear();
    // Rows() has one column and no rows, which matches the at-least-one column that setRows
    // expects with no headers.
    m_rows = Rows();
    endResetModel();
}

void RowListModel::appendColumn(const QString& caption, Qt::Alignment alignment) {
    // Rows read for fewer columns would not fit: the list is filled again after its columns change.
    clearRows();
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    m_headers.push_back({caption, alignment});
    // Rebuilt with the new column count, so the next setRows must carry as many columns.
    m_rows = Rows(int(m_headers.size()));
    endInsertColumns();
}

void RowListModel::setRows(Rows rows) {
    Q_ASSERT(rows.columns() == std::max(1, int(m_headers.size())));
    Q_ASSERT(rows.m_cellEnds.size() == rows.count() * rows.cellsPerRow());
    // What was reserved for the text and not taken goes back.
    rows.m_text.squeeze();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RowListModel::clearRows() {
    // An empty list sends no reset.
    if (m_rows.count() == 0)
        return;
    beginResetModel();
    // Keeps the column count, but the new Rows is unkeyed and has no expected size.
    m_rows = Rows(m_rows.columns());
    endResetModel();
}

void RowListModel::removeRowAt(int row) {
    if (!holds(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.remove(size_t(row));
    endRemoveRows();
}

qint64 RowListModel::idAt(int row) const {
    return holds(row) ? m_rows.m_ids[size_t(row)] : 0;
}

int RowListModel::kindAt(int row) const {
    return holds(row) ? m_rows.m_kinds[size_t(row)] : 0;
}

QString RowListModel::keyAt(int row) const {
    return holds(row) ? m_rows.key(size_t(row)) : QString();
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.count());
}

int RowListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !holds(index.row()) || size_t(index.column()) >= m_headers.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        const QString text = m_rows.cell(size_t(row), column);
        // Trimming is done on each read; the stored text keeps its blanks.
        return column == 0 && m_firstColumnTrimmed ? text.trimmed() : text;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headers[size_t(column)].alignment);
    // Only column 0 answers the picture, ID, kind and key roles.
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DecorationRole: {
        const size_t kind = size_t(kindAt(row));
        return kind < m_kindIcons.size() ? QVariant(m_kindIcons[kind]) : QVariant();
    }
    case IdRole:
        return idAt(row);
    case KindRole:
        return kindAt(row);
    case KeyRole:
        return keyAt(row);
    default:
        return {};
    }
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[size_t(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headers[size_t(section)].alignment);
    return {};
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const {
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
