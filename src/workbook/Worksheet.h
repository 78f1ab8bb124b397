#pragma once

#include "CellFormat.h"
#include "CellRange.h"
#include "PageSetup.h"
#include "XmlNode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

class QXmlStreamReader;
class SharedStrings;
class WorkbookStyles;

// One worksheet of a Workbook, edited in memory: cell values, formats derived
// from each cell's own style, merged ranges, rows, row heights, column widths,
// print layout and cell comments. Rows and columns count from 1. A position
// outside the sheet throws AppError.
//
// Inserting a row moves the rows below it with their values, formats, heights,
// merged ranges, comments and the ranges of shared formulas; the references
// inside formulas, conditional formats, validations and defined names are not
// rewritten (the program's templates hold none).
class Worksheet {
public:
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;
    ~Worksheet();

    const QString& name() const { return m_name; }

    // Text always stays text: digits, leading zeros and a leading "=" are kept as typed.
    // An empty text empties the cell.
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    // A date (or date and time) as the spreadsheet's date number; a cell without a
    // date format of its own gets "yyyy-mm-dd" ("yyyy-mm-dd hh:mm:ss" with a time).
    void setDate(int row, int column, const QDate& date);
    void setDateTime(int row, int column, const QDateTime& moment);
    // By the value's type: Null empties the cell; text, numbers, dates and
    // Booleans as above; anything else as its text.
    void setValue(int row, int column, const QVariant& value);
    // Empties the cell's value; its format stays.
    void clearValue(int row, int column);

    // Invalid for an empty cell; QString for text; double for a number; bool for a logical value.
    QVariant value(int row, int column) const;
    // The value as text, numbers in plain decimal notation.
    QString text(int row, int column) const;
    bool isText(int row, int column) const;
    // The date of a number shown as a date; invalid for any other cell.
    QDateTime dateTime(int row, int column) const;

    void setBold(int row, int column, bool bold);
    void setStrikeThrough(int row, int column, bool strikeThrough);
    void setFontColor(int row, int column, const QColor& color);
    void setFontSize(int row, int column, double points);
    void setFillColor(int row, int column, const QColor& color);
    void setBorder(int row, int column, BorderEdge edge, BorderWeight weight);
    // All four edges.
    void setBorders(int row, int column, BorderWeight weight);
    void setHorizontalAlignment(int row, int column, HorizontalAlignment alignment);
    void setVerticalAlignment(int row, int column, VerticalAlignment alignment);
    void setWrapText(int row, int column, bool wrap);
    void setNumberFormat(int row, int column, const QString& formatCode);
    CellFormat format(int row, int column) const;

    // Merges the range: the top-left cell's value is the one shown, the others
    // are emptied; every cell of the range takes the alignment. Merging a
    // range already merged only sets the alignment; merged ranges inside it are
    // absorbed; one that overlaps it in part throws AppError.
    void merge(const CellRange& range, HorizontalAlignment horizontal, VerticalAlignment vertical);
    const std::vector<CellRange>& mergedRanges() const { return m_merges; }

    // Inserts an empty row at `row`; it takes the cell formats of the row above.
    void insertRow(int row);
    // 0 hides the row.
    void setRowHeight(int row, double points);
    // -1 while the row has the sheet's default height.
    double rowHeight(int row) const;
    void setColumnWidth(int column, double characters);
    void setPageSetup(const PageSetup& setup);

    // Replaces any comment the cell has.
    void addComment(int row, int column, const QString& text);
    // Empty when the cell has none.
    QString comment(int row, int column) const;
    bool hasComments() const { return !m_comments.empty(); }

    // The highest row that has a cell or a row format; 0 for an empty sheet.
    int lastRow() const;

private:
    friend class Workbook;
    friend class WorkbookStream;

    enum class CellKind : quint8 { Empty, Number, Text, Boolean, Error };
    struct Cell {
        int column = 0;
        int style = 0;
        CellKind kind = CellKind::Empty;
        int sharedIndex = -1; // the template's shared string, while the cell is unchanged
        double number = 0;
        QString text;
        QString formula; // the template's <f> element, written back as it was
    };
    struct Row {
        std::vector<Cell> cells; // by column
        int style = 0;
        bool customFormat = false;
        double height = -1;
        bool customHeight = false;
        bool hidden = false;
        std::vector<std::pair<QString, QString>> otherAttributes;
    };
    struct Comment {
        QString author;
        QString text;
    };
    struct ColumnStyle {
        int first = 0;
        int last = 0;
        int style = 0;
    };

    Worksheet(QString name, QString partName, WorkbookStyles& styles, SharedStrings& strings, bool date1904);

    // Throw AppError for a part that cannot be read.
    void load(const QByteArray& xml);
    void loadComments(const QByteArray& xml, const QString& partName);
    QByteArray toXml(SharedStrings& strings) const;
    // The part in three pieces, for a sheet written while its rows are filled:
    // what comes before the rows, the rows above `row` (then let go), and the
    // rest. A sheet written as it goes leaves out the dimension, an optional
    // element that would have to name its rows before they are known.
    QByteArray xmlBeforeRows(bool withDimension) const;
    void takeRowsAbove(int row, QByteArray& out);
    QByteArray xmlAfterRows() const;
    std::vector<XmlNode> orderedElements(bool withDimension) const;
    QByteArray commentsXml() const;
    QByteArray vmlXml(int drawingNumber) const;
    // The relationship id of the legacy drawing that shows the comments; empty without one.
    QString legacyDrawingRelationship() const;
    void setLegacyDrawingRelationship(const QString& id);

    void readSheetData(QXmlStreamReader& reader);
    static void checkPosition(int row, int column);
    Cell& cellAt(int row, int column);
    const Cell* findCell(int row, int column) const;
    int defaultStyle(const Row& row, int column) const;
    void setCellValueNumber(Cell& cell, double value);
    void setCellText(Cell& cell, const QString& text);
    double dateNumber(const QDateTime& moment) const;
    XmlNode& element(QStringView name);
    void rebuildColumnStyles();
    // Texts the program wrote go into `strings`, or into their cells without one.
    void appendRow(QByteArray& out, int rowNumber, const Row& row, SharedStrings* strings) const;
    void checkNotWritten(int row) const;

    QString m_name;
    QString m_partName;
    WorkbookStyles& m_styles;
    SharedStrings& m_strings;
    bool m_date1904 = false;
    XmlNode m_root;                  // the root element's name and namespace declarations
    std::vector<XmlNode> m_elements; // the sheet's other elements; "sheetData" marks the cells' place
    std::map<int, Row> m_rows;
    std::vector<CellRange> m_merges;
    std::map<std::pair<int, int>, Comment> m_comments;
    std::vector<ColumnStyle> m_columnStyles;
    // The rows a WorkbookStream has written to its file already: from 1 to this
    // row they read as empty, and changing them throws AppError.
    int m_writtenThrough = 0;
};
