/*
 * Holds an export's rows as a deque of typed cells laid out row after row, with text and blob
 * bytes copied into blocks that never move. append fixes the column count and names from the first
 * row. keep places bytes and returns a payload that packs the block index and offset, which
 * bytesAt unpacks. value and text decode cells on demand. clear drops cells and blocks but keeps
 * the column count and names.
 */
#include "ExportRows.h"

#include "Database.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace {

// Texts are held in blocks of this many bytes; a longer text has a block of its own.
constexpr qsizetype kBlockBytes = 512 * 1024;

} // namespace

qint64 ExportRows::bytes() const {
    qint64 texts = 0;
    for (const Block& block : m_blocks)
        texts += block.size;
    // Adds whole block sizes, not the bytes used, so the unfilled tail of each block is counted
    // too.
    return qint64(m_cells.size() * sizeof(Cell)) + texts;
}

void ExportRows::clear() {
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_blocks.clear();
    // The column count and names survive, so rows appended after clear must still have the same
    // columns.
    m_block = 0;
}

qint64 ExportRows::keep(const char* data, qsizetype size) {
    // The scan only moves forward from the current block; free space left in earlier blocks is
    // never reused. Example: a 600 KiB text gets a block of exactly 600 KiB, which is then full,
    // so the next short text moves past it into a new 512 KiB block.
    while (m_block < m_blocks.size() && m_blocks[m_block].size - m_blocks[m_block].used < size)
        ++m_block;
    if (m_block == m_blocks.size()) {
        const qsizetype blockSize = std::max(size, kBlockBytes);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(size_t(blockSize)), blockSize, 0});
    }
    Block& block = m_blocks[m_block];
    // Block index in the high 32 bits, byte offset in the low 32; bytesAt undoes this split.
    const qint64 payload = (qint64(m_block) << 32) | qint64(block.used);
    if (size > 0)
        std::memcpy(block.bytes.get() + block.used, data, size_t(size));
    block.used += size;
    return payload;
}

const char* ExportRows::bytesAt(const Cell& cell) const {
    return m_blocks[size_t(cell.payload >> 32)].bytes.get() + (cell.payload & 0xFFFFFFFF);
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
        const ColumnView::StoredType type = stored.storedType();
        switch (type) {
        case ColumnView::StoredType::Integer:
            cell.type = Type::Integer;
            cell.payload = stored.integer();
            break;
        case ColumnView::StoredType::Real: {
            cell.type = Type::Real;
            const double real = stored.real();
            // The double's bits are stored unchanged in the integer payload; value copies them
            // back out the same way.
            std::memcpy(&cell.payload, &real, sizeof real);
            break;
        }
        case ColumnView::StoredType::Text:
        case ColumnView::StoredType::Blob: {
            const auto [data, size] = stored.utf8View();
            // Texts and blobs share the byte store; only the type tag tells them apart.
            cell.type = type == ColumnView::StoredType::Text ? Type::Text : Type::Blob;
            cell.length = quint32(size);
            cell.payload = keep(data, size);
            break;
        }
        // A null keeps the default cell: type Null, zero length and zero payload.
        case ColumnView::StoredType::Null:
            break;
        }
        m_cells.push_back(cell);
    }
}

const ExportRows::Cell& ExportRows::cell(qint64 row, int column) const {
    // Row-major layout: with 3 columns, row 2 column 1 is cell 2*3+1 = 7.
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
        return QVariant(QByteArray(bytesAt(at), at.length));
    case Type::Null:
        break;
    }
    return QVariant();
}

QString ExportRows::text(qint64 row, int column) const {
    const Cell& at = cell(row, column);
    if (at.type == Type::Text)
        return QString::fromUtf8(bytesAt(at), qsizetype(at.length));
    if (at.type == Type::Null)
        return QString();
    // Integers and reals go through QVariant's text conversion, so integer 42 reads as "42".
    return value(row, column).toString();
}
