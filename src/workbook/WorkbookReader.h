#pragma once

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// One value of a worksheet as a file holds it.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Boolean, Error };
    Kind kind = Kind::Empty;
    QString text; // the text of a text, Boolean ("TRUE"/"FALSE") or error cell
    double number = 0;
};

// The values of one worksheet, rows and columns counted from 1. Empty cells are
// not held, so a sheet with few values stays small whatever its extent.
class SheetTable {
public:
    // The numbers of the rows that hold at least one value, in ascending order.
    std::vector<int> rowNumbers() const;
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    // The highest column that holds a value in `row`; 0 for none.
    int lastColumn(int row) const;
    // An empty cell for a position without a value.
    const SheetCell& cell(int row, int column) const;
    // The value as text: numbers in plain decimal notation (12, 0.5, 13800138000).
    QString text(int row, int column) const;
    // True when the workbook counts its dates from 1904 instead of 1900.
    bool date1904 = false;

    // For the reader: cells of a row arrive in any order.
    void setCell(int row, int column, SheetCell cell);
    void finishRow(int row);

private:
    std::map<int, std::vector<std::pair<int, SheetCell>>> m_rows; // columns sorted within a row
};

// Reads the values of the first worksheet of an Office Open XML workbook
// (.xlsx, .xltx), for imports. Files come from outside: the size of every part
// read is limited, an XML part with a document type is refused and any part
// that is missing or broken fails with AppError whose description tells the
// user what is wrong. An old binary workbook (.xls) is recognised and
// refused with the advice to save it as .xlsx.
namespace WorkbookReader {

// Called now and then with the share of the worksheet read, 0 to 100.
using Progress = std::function<void(int percent)>;

SheetTable readFirstSheet(const QString& path, const Progress& progress = {});

// The largest part that is unpacked; a larger one fails the read.
constexpr qint64 maxPartBytes = 128 * 1024 * 1024;
// The most values a worksheet may hold.
constexpr qint64 maxCells = 4'000'000;

} // namespace WorkbookReader
