#pragma once

#include <QString>
#include <atomic>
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
    // The text was longer than a cell may hold (WorkbookReader::maxCellCharacters); it is not held.
    bool tooLong = false;
};

// One row of a worksheet that holds at least one value, its cells in ascending
// column order; empty cells are not held.
struct SheetRow {
    int number = 0;
    std::vector<std::pair<int, SheetCell>> cells;

    // An empty cell for a column without a value.
    const SheetCell& cell(int column) const;
    // The value as text: numbers in plain decimal notation (12, 0.5, 13800138000).
    QString text(int column) const;
    // The highest column that holds a value; 0 for none.
    int lastColumn() const { return cells.empty() ? 0 : cells.back().first; }
};

// Receives a worksheet row by row, as the reader comes to them.
class SheetRowSink {
public:
    virtual ~SheetRowSink() = default;
    // Before the first row. `declaredLastRow` is the last row that the sheet's
    // own dimension names, 0 when it names none: a hint, which the rows that
    // follow may contradict. False stops the reading.
    virtual bool sheetStarts(bool date1904, int declaredLastRow) {
        Q_UNUSED(date1904);
        Q_UNUSED(declaredLastRow);
        return true;
    }
    // Each row that holds a value, in ascending order; false stops the reading.
    virtual bool row(const SheetRow& row) = 0;
};

// The values of a whole worksheet, rows and columns counted from 1, for small sheets.
class SheetTable {
public:
    // The numbers of the rows that hold at least one value, in ascending order.
    std::vector<int> rowNumbers() const;
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    int lastColumn(int row) const;
    const SheetCell& cell(int row, int column) const;
    QString text(int row, int column) const;
    // True when the workbook counts its dates from 1904 instead of 1900.
    bool date1904 = false;

    void addRow(SheetRow row);

private:
    const SheetRow* find(int row) const;
    std::map<int, SheetRow> m_rows;
};

// Reads the values of the first worksheet of an Office Open XML workbook
// (.xlsx, .xltx), for imports. Files come from outside: every part streams
// through without being held whole, and the worksheet is parsed once; the
// bytes unpacked and the XML work of the whole file, the size of every
// part read, the length of every XML token, the nesting of elements, the
// attributes of an element and the namespace declarations in scope, the cells
// and characters of a row, the characters of the sheet and the number of
// values are limited; only stored and deflated entries are read; an XML part with a document type
// or in an encoding other than UTF-8 or UTF-16, and a worksheet with a comment or processing
// instruction, are refused; only the spreadsheet namespace's elements make a value; and a part
// that is missing, broken or ambiguous (two entries of one name, two
// relationships of one ID, a target outside the package, two entries sharing
// their bytes, an encrypted entry) fails with AppError
// whose description tells the user what is wrong. An old binary workbook (.xls)
// is recognised and refused with the advice to save it as .xlsx.
namespace WorkbookReader {

// Called with the share of the workbook read, 0 to 100, as it moves: by the bytes unpacked.
using Progress = std::function<void(int percent)>;

// Thrown by readRows once its `stop` was set.
struct Stopped {};

// Hands the rows of the first worksheet to `sink`. A failure found after some
// rows were handed over is thrown all the same: the sink must not keep what it
// was given until this returns. Setting `stop`, from another thread, ends the
// reading within a few kilobytes with Stopped.
void readRows(const QString& path, SheetRowSink& sink, const Progress& progress = {},
              const std::atomic<bool>* stop = nullptr);
SheetTable readFirstSheet(const QString& path, const Progress& progress = {});

// The largest part unpacked but the worksheet; a larger one fails the read.
constexpr qint64 maxPartBytes = 128 * 1024 * 1024;
// The largest worksheet part; it streams through, so this bounds time, not memory.
constexpr qint64 maxSheetBytes = 512 * 1024 * 1024;
// The most bytes unpacked of all the parts one read takes together, counted as
// they are unpacked: bounds the time of any file, whatever it states of itself.
constexpr qint64 maxWorkbookBytes = 512 * 1024 * 1024;
// The most work of all those parts together, in XmlWork's units: every token
// the parser handles counts (start and end tags, attributes, texts, references,
// comments, processing instructions, CDATA sections), each at what it costs. A
// workbook of the most suppliers one import takes, every column filled, as a
// spreadsheet program writes it, comes to 101,400,000; a file of any one kind of
// token to this budget costs at most half the processor time of that workbook.
constexpr qint64 maxWork = 150'000'000;
// The most attributes of one element, namespace declarations included; a
// spreadsheet program writes at most about a dozen.
constexpr int maxAttributes = 32;
// The most namespace declarations in scope at once; a spreadsheet program's
// worksheet declares about ten.
constexpr int maxNamespaces = 32;
// The most relationships of one part; a workbook has one for each sheet and a few more.
constexpr int maxRelationships = 10'000;
// The longest ID, type or target of a relationship, in characters.
constexpr qsizetype maxRelationshipText = 2048;
// The longest XML token of a part (a text, a tag, a comment, a CDATA section), in
// characters of its encoding: a cell's 32,767 characters stay well below it, even escaped.
constexpr qint64 maxTokenCharacters = 1'000'000;
// The deepest nesting of XML elements; a real workbook nests fewer than 20 levels.
constexpr int maxDepth = 64;
// The most characters a cell holds, as in a spreadsheet program; a longer text is
// marked as too long instead of being held.
constexpr qsizetype maxCellCharacters = 32'767;
// The most characters the cells of one row hold together.
constexpr qint64 maxRowCharacters = 2'000'000;
// The most cells of one row, values or not: as many as a sheet has columns.
constexpr int maxRowCells = 16'384;
// The most characters the cells of the worksheet hand over together, a shared
// text counted at each cell that refers to it: twice what one import takes.
constexpr qint64 maxSheetCharacters = 100'000'000;
// The most values a worksheet may hold.
constexpr qint64 maxCells = 5'000'000;
// The most shared texts a workbook may hold: one for every cell of the most suppliers
// one import takes (100,000 rows of 40 columns), each of them distinct.
constexpr qint64 maxSharedStrings = 4'000'000;
// The most characters the shared texts hold together. They are judged by what they hold,
// not by the size of their part (markup of a spreadsheet program's own, one <si> per
// distinct text, doubles it): each shared text an import uses reaches it through a
// cell, so more than one import's characters cannot all be imported. Held as UTF-8,
// they take at most three bytes each.
constexpr qint64 maxSharedCharacters = 50'000'000;

} // namespace WorkbookReader
