#pragma once

#include <QModelIndex>
#include <QtGlobal>
#include <optional>

class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

// A list window whose rows the supplier editor steps through with its
// previous and next buttons. The list window moves its own highlight; the
// editor only asks where it stands and which supplier it reached.
class SteppedList {
public:
    // The list windows the editor can be opened from and step through; None
    // opens it with the step buttons disabled.
    enum class Kind { None, MainList, DrawResult, SupplierConfirmation };

    virtual ~SteppedList() = default;

    virtual qint64 stepRowCount() const = 0;
    // The highlighted row, from 1; 0 when none is.
    virtual qint64 stepCurrentRow() const = 0;
    // Moves the highlight one row up (previous) or down; the supplier ID of
    // the row now highlighted, or nothing when the highlight cannot move.
    virtual std::optional<qint64> stepTo(bool previous) = 0;

    // The step over a list whose rows hold the supplier ID in column 0
    // (Qt::UserRole), with its 1-based current and previous row: column 0 of
    // the row now highlighted, or invalid when there is no row to go to.
    static QModelIndex stepHighlight(QAbstractItemView* list, qint64& currItem, qint64& oldItem,
                                     bool previous);
    // The same over a widget tree: the item now highlighted, or null.
    static QTreeWidgetItem* stepHighlight(QTreeWidget* list, qint64& currItem, qint64& oldItem,
                                          bool previous);
};
