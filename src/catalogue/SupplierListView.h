#pragma once

#include "ListColumnLayout.h"

#include <QTreeView>

class SupplierListModel;

// The report view of the main window's supplier list, over a model that holds
// the rows as plain values, with the user's stored column layout.
class SupplierListView : public QTreeView, public ListColumnLayout {
    Q_OBJECT
public:
    explicit SupplierListView(QWidget* parent = nullptr);
    // The column of the layout, not the one at a screen position.
    using ListColumnLayout::columnAt;

    SupplierListModel* rows() const { return m_rows; }

protected:
    QHeaderView* columnHeader() const override;
    void removeShownColumns() override;
    void showColumn(int index, const Column& column) override;

private:
    SupplierListModel* m_rows;
};
