#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

class QHeaderView;

// The stored column layout of a report-style list: each column carries a key
// (the data column it shows), a caption, a width, an alignment and a tag (the
// user's position). Shared by the widget lists and the model-based row
// lists, so that the column chooser and the stored layouts serve both.
class ListColumnLayout {
public:
    struct Column {
        QString key;
        QString caption;
        int width = 100;   // pixels
        int alignment = 0; // 0 left, 1 right, 2 centre
        int tag = 0;
    };

    virtual ~ListColumnLayout() = default;

    void clearColumns();
    void addColumn(const Column& column);
    int columnCountOfHeaders() const { return int(m_columns.size()); }
    const Column& columnAt(int logicalIndex) const { return m_columns.at(size_t(logicalIndex)); }
    const std::vector<Column>& columns() const { return m_columns; }
    // The keys of the columns in logical order.
    QStringList columnKeys() const;
    // -1 when no column has that key (compared without regard to letter case).
    int columnOfKey(const QString& key) const;
    int columnWidthPixels(int logicalIndex) const;
    // 1 for the leftmost column on screen.
    int displayPosition(int logicalIndex) const;
    // Moves the columns so that the one with the m-th smallest tag stands at position m.
    void arrangeColumnsByTag();

    static Qt::Alignment qtAlignment(int alignment);

protected:
    virtual QHeaderView* columnHeader() const = 0;
    // The list drops its columns (and its rows with them).
    virtual void removeShownColumns() = 0;
    // The list shows `column` as its last column, `index`.
    virtual void showColumn(int index, const Column& column) = 0;

private:
    std::vector<Column> m_columns;
};
