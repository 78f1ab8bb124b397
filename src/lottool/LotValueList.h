#pragma once

#include "LotValueStore.h"

#include <QIcon>
#include <QStackedWidget>

class QAbstractItemView;
class QListWidget;
class QTreeWidget;

// The values of one draw in the four views the user can choose: 0 large
// icons, 1 small icons, 2 list, 3 details with the columns "签" and "排序".
// The current value is kept by its text, so a change of view keeps it.
class LotValueList : public QStackedWidget {
    Q_OBJECT
public:
    explicit LotValueList(QWidget* parent = nullptr);

    void setView(int view);
    int view() const { return m_view; }
    // Fills the list; `current` becomes current, or else the row at
    // `fallbackRow` or the last one. An empty `current` with a negative
    // fallback leaves no row current.
    void setRows(const QList<LotValue>& rows, const QIcon& icon, const QString& current, int fallbackRow);
    qsizetype rowCount() const { return m_rows.size(); }
    const QList<LotValue>& rows() const { return m_rows; }
    // The highlighted value; empty when none.
    QString currentValue() const;
    int currentPosition() const; // 0-based, -1 when none
    QAbstractItemView* activeView() const;
    QList<QAbstractItemView*> views() const;
    QStringList texts() const;

signals:
    void currentChanged();
    void activated();

private:
    void select(int row);
    // Fills the shown view when it does not hold the rows yet.
    void fillShownView();

    QListWidget* m_icons;
    QTreeWidget* m_details;
    QList<LotValue> m_rows;
    QIcon m_icon;
    // Whether each view holds the rows: only the shown one is filled, the other when it is shown.
    bool m_iconsFilled = false;
    bool m_detailsFilled = false;
    int m_view = 3;
};
