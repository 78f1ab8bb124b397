#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <vector>

// The rows of the main window's supplier list, held as plain values: the
// report view and the icon views show them without a widget item per row.
// Column 0 is the supplier's name with the enabled or paused icon, and carries
// the supplier's ID under Qt::UserRole.
class SupplierListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows read for the list: `cells` holds `columns` texts per row, row after row.
    struct Rows {
        int columns = 1;
        std::vector<qint64> ids;
        std::vector<bool> enabled;
        std::vector<QString> cells;
    };

    explicit SupplierListModel(QObject* parent = nullptr);

    void clearColumns();
    void appendColumn(const QString& caption, Qt::Alignment alignment);
    // Replaces every row; `rows.columns` must equal the columns shown.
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
