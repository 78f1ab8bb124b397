#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <string_view>
#include <vector>

// The rows of the main window's supplier list, held as plain values: the
// report view and the icon views show them without a widget item per row.
// Column 0 is the supplier's name with the enabled or paused icon, and carries
// the supplier's ID under Qt::UserRole.
class SupplierListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows read for the list, their cells kept as UTF-8 one after another: only
    // the cells a view paints become strings.
    class Rows {
    public:
        explicit Rows(int columns = 1, size_t expectedRows = 0);
        int columns() const { return m_columns; }
        size_t count() const { return m_ids.size(); }
        // Starts a row; its `columns` cells follow, column 0 first.
        void addRow(qint64 id, bool enabled);
        void addCell(std::string_view utf8);

    private:
        friend class SupplierListModel;
        QString cell(size_t row, int column) const;

        int m_columns;
        std::vector<qint64> m_ids;
        std::vector<bool> m_enabled;
        QByteArray m_text;
        std::vector<quint32> m_cellEnds; // offset in m_text after each cell, row by row
    };

    explicit SupplierListModel(QObject* parent = nullptr);

    void clearColumns();
    void appendColumn(const QString& caption, Qt::Alignment alignment);
    // Replaces every row; `rows` must have as many columns as are shown (at least one).
    void setRows(Rows rows);
    void clearRows();
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Header {
        QString caption;
        Qt::Alignment alignment;
    };
    std::vector<Header> m_headers;
    Rows m_rows;
    QIcon m_enabledIcon;
    QIcon m_pausedIcon;
};
