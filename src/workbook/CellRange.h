#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// A rectangle of worksheet cells, rows and columns counted from 1, with the
// A1-style names the package uses for cells and ranges.
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    static constexpr int maxRow = 1048576;
    static constexpr int maxColumn = 16384;

    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool contains(const CellRange& other) const {
        return contains(other.firstRow, other.firstColumn) && contains(other.lastRow, other.lastColumn);
    }
    bool intersects(const CellRange& other) const {
        return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn &&
               other.firstColumn <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;

    // "B3:K3"; a single cell gives "B3".
    QString toString() const;
    // Reads "B3:K3" or "B3"; false when the text is no range.
    static bool parse(QStringView text, CellRange* range);

    // "A" for 1, "AB" for 28.
    static QString columnName(int column);
    static void appendCellName(QString& out, int row, int column);
    static void appendCellName(QByteArray& out, int row, int column);
    // Reads "B3" (a "$" before either part is allowed); false when it is no cell.
    static bool parseCell(QStringView text, int* row, int* column);
};
