#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

class RowView;

// Rows of an export copied into memory while the export's read lock is held, so
// that the lock is let go before the workbook is written: another copy of the
// program commits at once instead of waiting for the whole export. Each value
// keeps its type; texts are held as the engine gives them, UTF-8, copied as they
// are while the lock is held and decoded when they are written, in blocks that
// never move: the copy takes what bytes() says, without a grown buffer's slack or
// its copy while it grows, and the export's budget bounds its memory.
class ExportRows {
public:
    // Copies `row`, which has the columns of the rows before it.
    void append(const RowView& row);
    qint64 count() const { return m_columns > 0 ? qint64(m_cells.size()) / m_columns : 0; }
    // What the copy takes: its cells and the blocks its texts fill.
    qint64 bytes() const;
    // Forgets the rows and gives their memory back, keeping the column names.
    void clear();
    // The first row's column names, in order.
    const QStringList& columnNames() const { return m_names; }

    bool isNull(qint64 row, int column) const;
    bool isReal(qint64 row, int column) const;
    QVariant value(qint64 row, int column) const;
    // The value as the engine's text would read it: a number as its value's text.
    QString text(qint64 row, int column) const;

private:
    enum class Type : quint8 { Null, Integer, Real, Text, Blob };
    struct Cell {
        Type type = Type::Null;
        quint32 length = 0; // in bytes
        qint64 payload = 0; // the integer, the real's bits, or where the text starts (block, offset)
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    const Cell& cell(qint64 row, int column) const;
    // Copies `size` bytes into a block; where they start, as a cell's payload.
    qint64 keep(const char* data, qsizetype size);
    const char* bytesAt(const Cell& cell) const;

    int m_columns = 0;
    QStringList m_names;
    std::deque<Cell> m_cells;
    std::vector<Block> m_blocks;
    size_t m_block = 0; // the block being filled
};
