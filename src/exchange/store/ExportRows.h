#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class RowView;

// Rows of an export copied into memory while the export's read lock is held, so
// that the lock is let go before the workbook is written: another copy of the
// program commits at once instead of waiting for the whole export. Each value
// keeps its type; texts are held as UTF-16 in one buffer.
class ExportRows {
public:
    // Copies `row`, which has the columns of the rows before it.
    void append(const RowView& row);
    qint64 count() const { return m_columns > 0 ? qint64(m_cells.size()) / m_columns : 0; }
    // What the copies take: the rows' values and texts, not the buffers' slack.
    qint64 bytes() const;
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
        quint32 length = 0; // in UTF-16 units (texts) or bytes (blobs)
        qint64 payload = 0; // the integer, the real's bits, or where the text starts
    };
    const Cell& cell(qint64 row, int column) const;

    int m_columns = 0;
    QStringList m_names;
    std::vector<Cell> m_cells;
    std::vector<char16_t> m_texts;
};
