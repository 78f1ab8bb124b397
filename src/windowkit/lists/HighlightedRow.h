#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// The row of a list or tree that its commands act on: the current row while it
// is also selected, the one row the user sees highlighted. A focus frame alone
// (current but not selected) or a selection without the current row names no
// row. changed() fires after anything that may move it (a click, a key, a fill,
// a removal, a column change), so a window enables its commands in one place.
class HighlightedRow : public QObject {
    Q_OBJECT
public:
    // Belongs to `view` and follows its model and selection from now on.
    explicit HighlightedRow(QAbstractItemView* view);

    // The helper attached to `view`, or null.
    static HighlightedRow* of(const QAbstractItemView* view);

    // Column 0 of the highlighted row; invalid when none is highlighted.
    QModelIndex index() const;
    bool exists() const { return index().isValid(); }
    // The highlighted row among its siblings, from 1; 0 when none is highlighted.
    qint64 position() const;

    // Makes the row the current and only selected one; an invalid index (or a
    // position outside 1..rows of the top level) leaves no row current or selected.
    void setIndex(const QModelIndex& index);
    void setPosition(qint64 position);
    void clear() { setIndex({}); }

    // The highlighted item of a widget list or tree, or null.
    static QTreeWidgetItem* item(const QTreeWidget* tree);
    static QListWidgetItem* item(const QListWidget* list);
    // Makes the item current and the only selected one; null leaves none.
    static void highlight(QTreeWidget* tree, QTreeWidgetItem* item);
    static void highlight(QListWidget* list, QListWidgetItem* item);

signals:
    void changed();

private:
    void watchModel();
    void announce();

    QPointer<QAbstractItemView> m_view;
};
