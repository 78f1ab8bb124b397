#pragma once

#include <QTreeWidget>

// The report-style list of the list windows. Each column carries a key (the
// data column it shows), an alignment and a tag (the user's position), as the
// stored column layouts describe them.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // As the list of a window's rows is set up: named "lstView", no editing in
    // place, the window's own popup menu, small icons, headers that are not buttons.
    void useAsRowList();

    struct Column {
        QString key;
        QString caption;
        int width = 100;   // pixels
        int alignment = 0; // 0 left, 1 right, 2 centre
        int tag = 0;
    };

    void clearColumns();
    void addColumn(const Column& column);
    int columnCountOfHeaders() const { return int(m_columns.size()); }
    const Column& columnAt(int logicalIndex) const { return m_columns.at(size_t(logicalIndex)); }
    // The keys of the columns in logical order.
    QStringList columnKeys() const;
    // -1 when no column has that key (compared without regard to letter case).
    int columnOfKey(const QString& key) const;
    int columnWidthPixels(int logicalIndex) const;
    // 1 for the leftmost column on screen.
    int displayPosition(int logicalIndex) const;
    // Moves the columns so that the one with the m-th smallest tag stands at position m.
    void arrangeColumnsByTag();

    // Makes row `row` (1-based) the current and only selected one; false when there is no such row.
    bool selectOnlyRow(qint64 row);

    static Qt::Alignment qtAlignment(int alignment);
    // A stored value as a cell shows it: empty for Null, numbers without a trailing ".0".
    static QString cellText(const QVariant& value);

    // Cells without an alignment of their own take their column's: long lists
    // then need not store one in every cell. Off unless asked for.
    void setColumnAlignmentForCells(bool on) { m_columnAlignmentForCells = on; }
    bool columnAlignmentForCells() const { return m_columnAlignmentForCells; }

private:
    std::vector<Column> m_columns;
    bool m_columnAlignmentForCells = false;
};
