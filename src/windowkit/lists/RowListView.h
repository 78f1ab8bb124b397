#pragma once

#include "ListColumnLayout.h"

#include <QTreeView>

class RowListModel;

// The report view of a long list, over a model that holds the rows as plain
// values, with the user's stored column layout.
class RowListView : public QTreeView, public ListColumnLayout {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);
    // The column of the layout, not the one at a screen position.
    using ListColumnLayout::columnAt;

    // As the list of a window's rows is set up, the same way as a ListView's.
    void useAsRowList();

    RowListModel* rows() const { return m_rows; }
    // The part of row `index` that shows on screen, across its visible columns.
    QRect visualRowRect(const QModelIndex& index) const;

protected:
    QHeaderView* columnHeader() const override;
    void removeShownColumns() override;
    void showColumn(int index, const Column& column) override;

private:
    RowListModel* m_rows;
};
