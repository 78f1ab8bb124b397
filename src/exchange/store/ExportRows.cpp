#include "ExportRows.h"

#include "Database.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

// Texts are held in blocks of this many UTF-16 units; a longer text has a block of its own.
constexpr qsizetype kBlockUnits = 256 * 1024;

} // namespace

qint64 ExportRows::bytes() const {
    qint64 texts = 0;
    for (const Block& block : m_blocks)
        texts += block.size;
    return qint64(m_cells.size() * sizeof(Cell)) + texts * qint64(sizeof(char16_t));
}

void ExportRows::clear() {
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_blocks.clear();
    m_block = 0;
}

char16_t* ExportRows::roomFor(qsizetype units, qint64& payload) {
    while (m_block < m_blocks.size() && m_blocks[m_block].size - m_blocks[m_block].used < units)
        ++m_block;
    if (m_block == m_blocks.size()) {
        const qsizetype size = std::max(units, kBlockUnits);
        m_blocks.push_back({std::make_unique_for_overwrite<char16_t[]>(size_t(size)), size, 0});
    }
    Block& block = m_blocks[m_block];
    payload = (qint64(m_block) << 32) | qint64(block.used);
    return block.units.get() + block.used;
}

const char16_t* ExportRows::unitsAt(const Cell& cell) const {
    return m_blocks[size_t(cell.payload >> 32)].units.get() + (cell.payload & 0xFFFFFFFF);
}

void ExportRows::append(const RowView& row) {
    if (m_columns == 0) {
        m_columns = row.columnCount();
        for (int column = 0; column < m_columns; ++column)
            m_names << row.columnName(column);
    }
    for (int column = 0; column < m_columns; ++column) {
        Cell cell;
        const ColumnView stored = row.column(column);
        switch (stored.storedType()) {
        case ColumnView::StoredType::Integer:
            cell.type = Type::Integer;
            cell.payload = stored.integer();
            break;
        case ColumnView::StoredType::Real: {
            cell.type = Type::Real;
            const double real = stored.real();
            std::memcpy(&cell.payload, &real, sizeof real);
            break;
        }
        case ColumnView::StoredType::Text: {
            // Decoded straight into the block: a text never takes more UTF-16 units than UTF-8 bytes.
            const auto [utf8, size] = stored.utf8View();
            char16_t* start = roomFor(size, cell.payload);
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QChar* end =
                decoder.appendToBuffer(reinterpret_cast<QChar*>(start), QByteArrayView(utf8, size));
            cell.type = Type::Text;
            cell.length = quint32(end - reinterpret_cast<const QChar*>(start));
            m_blocks[m_block].used += cell.length;
            break;
        }
        case ColumnView::StoredType::Blob: {
            // Held two bytes to a unit, the last one padded.
            const auto [data, size] = stored.utf8View();
            const qsizetype units = (size + 1) / 2;
            char16_t* start = roomFor(units, cell.payload);
            if (units > 0)
                start[units - 1] = 0;
            std::memcpy(start, data, size_t(size));
            cell.type = Type::Blob;
            cell.length = quint32(size);
            m_blocks[m_block].used += units;
            break;
        }
        case ColumnView::StoredType::Null:
            break;
        }
        m_cells.push_back(cell);
    }
}

const ExportRows::Cell& ExportRows::cell(qint64 row, int column) const {
    return m_cells[size_t(row * m_columns + column)];
}

bool ExportRows::isNull(qint64 row, int column) const {
    return cell(row, column).type == Type::Null;
}

bool ExportRows::isReal(qint64 row, int column) const {
    return cell(row, column).type == Type::Real;
}

QVariant ExportRows::value(qint64 row, int column) const {
    const Cell& at = cell(row, column);
    switch (at.type) {
    case Type::Integer:
        return QVariant(qlonglong(at.payload));
    case Type::Real: {
        double real = 0;
        std::memcpy(&real, &at.payload, sizeof real);
        return QVariant(real);
    }
    case Type::Text:
        return QVariant(text(row, column));
    case Type::Blob:
        return QVariant(QByteArray(reinterpret_cast<const char*>(unitsAt(at)), at.length));
    case Type::Null:
        break;
    }
    return QVariant();
}

QString ExportRows::text(qint64 row, int column) const {
    const Cell& at = cell(row, column);
    if (at.type == Type::Text)
        return QString(reinterpret_cast<const QChar*>(unitsAt(at)), qsizetype(at.length));
    if (at.type == Type::Null)
        return QString();
    return value(row, column).toString();
}
