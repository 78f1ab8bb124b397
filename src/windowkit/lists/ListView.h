#pragma once

#include "ListColumnLayout.h"

#include <QTreeWidget>

// The report-style list of the list windows, one widget item per row, with the
// stored column layout.
class ListView : public QTreeWidget, public ListColumnLayout {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    // The column of the layout, not the one at a screen position.
    using ListColumnLayout::columnAt;

    // As the list of a window's rows is set up: named "lstView", no editing in
    // place, the window's own popup menu, small icons, headers that are not buttons.
    void useAsRowList() { useAsRowList(this); }
    static void useAsRowList(QTreeView* view);

    // A stored value as a cell shows it: empty for Null, numbers without a trailing ".0".
    static QString cellText(const QVariant& value);

protected:
    QHeaderView* columnHeader() const override { return header(); }
    void removeShownColumns() override;
    void showColumn(int index, const Column& column) override;
};
