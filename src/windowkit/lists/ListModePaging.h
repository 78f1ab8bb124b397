#pragma once

#include <QModelIndex>

class QKeyEvent;
class QListView;

// PageDown and PageUp in a list view laid out in columns (list mode, top to
// bottom): a page is the width of the view, across the columns, as the
// desktop's list does it. Qt's own paging moves down within a column and stops
// at its foot.
namespace ListModePaging {

// The row a page on (`forward`) or back from the current one lands on: the
// same place one view width across, else the last or the first row. Invalid
// when the view is not in that layout or has no current row.
QModelIndex pageTarget(const QListView& view, bool forward);

// Handles PageDown or PageUp typed into `view`; false for any other key or layout.
bool handleKey(QListView& view, const QKeyEvent& key);

} // namespace ListModePaging
