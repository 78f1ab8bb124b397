#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <string_view>
#include <vector>

// The rows of a report list held as plain values, so that a list of many
// thousand rows needs no widget item per row. Column 0 of each row carries the
// row's ID, a small kind that chooses the row's picture (enabled or paused,
// archived or open, the entry's type) and, where a list needs one, a key text.
class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What column 0 answers besides its text and picture.
    enum Role { IdRole = Qt::UserRole, KindRole = Qt::UserRole + 1, KeyRole = Qt::UserRole + 2 };

    // Rows read for the list, their cells kept as UTF-8 one after another: only
    // the cells a view paints become strings.
    class Rows {
    public:
        // `keyed` rows carry a key text each (see addRow).
        explicit Rows(int columns = 1, size_t expectedRows = 0, bool keyed = false);
        int columns() const { return m_columns; }
        size_t count() const { return m_ids.size(); }
        // Starts a row; its `columns` cells follow, column 0 first.
        void addRow(qint64 id, quint8 kind = 0);
        // Starts a row of keyed rows.
        void addRow(qint64 id, quint8 kind, const QString& key);
        void addRow(qint64 id, quint8 kind, std::string_view utf8Key);
        void addCell(std::string_view utf8);
        void addCell(const QString& text);

    private:
        friend class RowListModel;
        size_t cellsPerRow() const { return size_t(m_columns) + (m_keyed ? 1 : 0); }
        void startRow(qint64 id, quint8 kind);
        QString cellAt(size_t index) const;
        QString cell(size_t row, int column) const;
        QString key(size_t row) const;
        void remove(size_t row);

        int m_columns;
        bool m_keyed;
        size_t m_expectedRows;
        std::vector<qint64> m_ids;
        std::vector<quint8> m_kinds;
        QByteArray m_text;
        std::vector<quint32>
            m_cellEnds; // offset in m_text after each cell (a keyed row's key first), row by row
    };

    explicit RowListModel(QObject* parent = nullptr);

    // The picture of column 0 for each kind of row; a kind without one shows none.
    void setKindIcons(std::vector<QIcon> icons);
    // Column 0 shows its text without leading and trailing blanks.
    void setFirstColumnTrimmed(bool trimmed) { m_firstColumnTrimmed = trimmed; }

    void clearColumns();
    void appendColumn(const QString& caption, Qt::Alignment alignment);
    // Replaces every row; `rows` must have as many columns as are shown (at least one).
    void setRows(Rows rows);
    void clearRows();
    void removeRowAt(int row);

    // Of row `row` (from 0); 0, 0 and empty past the last row.
    qint64 idAt(int row) const;
    int kindAt(int row) const;
    QString keyAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool holds(int row) const { return row >= 0 && size_t(row) < m_rows.count(); }

    struct Header {
        QString caption;
        Qt::Alignment alignment;
    };
    std::vector<Header> m_headers;
    Rows m_rows;
    std::vector<QIcon> m_kindIcons;
    bool m_firstColumnTrimmed = false;
};
