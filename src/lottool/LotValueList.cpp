#include "LotValueList.h"

#include "HighlightedRow.h"

#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

LotValueList::LotValueList(QWidget* parent)
    : QStackedWidget(parent) {
    m_icons = new QListWidget;
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWordWrap(true);
    m_details = new QTreeWidget;
    m_details->setRootIsDecorated(false);
    m_details->setHeaderLabels({QStringLiteral("签"), QStringLiteral("排序")});
    m_details->header()->resizeSection(0, 260);
    m_details->setSortingEnabled(false);
    // Every row one line high: a lot's values at their bound are laid out without measuring each.
    m_details->setUniformRowHeights(true);
    for (QAbstractItemView* view : views()) {
        view->setObjectName(QStringLiteral("lstView"));
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        addWidget(view);
    }
    // The commands follow the highlighted value of the view on screen.
    for (QAbstractItemView* view : views())
        connect(new HighlightedRow(view), &HighlightedRow::changed, this, [this, view] {
            if (view == activeView())
                emit currentChanged();
        });
    connect(m_icons, &QListWidget::itemDoubleClicked, this, &LotValueList::activated);
    connect(m_details, &QTreeWidget::itemDoubleClicked, this, &LotValueList::activated);
    setView(3);
}

QList<QAbstractItemView*> LotValueList::views() const {
    return {m_icons, m_details};
}

QAbstractItemView* LotValueList::activeView() const {
    return m_view == 3 ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

void LotValueList::setView(int view) {
    const int row = currentPosition();
    m_view = view >= 0 && view <= 3 ? view : 3;
    if (m_view == 0) {
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(48, 48));
        m_icons->setGridSize(QSize(100, 84));
    } else if (m_view == 1) {
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(150, 22));
    } else if (m_view == 2) {
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setWrapping(true);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(150, 22));
    }
    setCurrentWidget(activeView());
    fillShownView();
    select(row);
}

void LotValueList::setRows(const QList<LotValue>& rows, const QIcon& icon, const QString& current,
                           int fallbackRow) {
    m_rows = rows;
    m_icon = icon;
    m_icons->clear();
    m_details->clear();
    m_iconsFilled = false;
    m_detailsFilled = false;
    fillShownView();
    int currentRow = -1;
    if (!current.isEmpty()) {
        for (qsizetype index = 0; index < rows.size() && currentRow < 0; ++index) {
            if (rows.at(index).value.compare(current, Qt::CaseInsensitive) == 0)
                currentRow = int(index);
        }
    }
    if (currentRow < 0 && fallbackRow >= 0 && !rows.isEmpty())
        currentRow = std::min(fallbackRow, int(rows.size()) - 1);
    select(currentRow);
    emit currentChanged();
}

void LotValueList::fillShownView() {
    // Each view takes its rows in one insertion: one by one, every insertion lays the list out
    // again, and a lot at its bound of values took seconds.
    if (m_view == 3 && !m_detailsFilled) {
        QList<QTreeWidgetItem*> items;
        items.reserve(m_rows.size());
        for (const LotValue& value : m_rows) {
            auto* item = new QTreeWidgetItem(
                {value.value, QStringLiteral("%1").arg(value.sort, 4, 10, QLatin1Char('0'))});
            item->setIcon(0, m_icon);
            items.append(item);
        }
        m_details->addTopLevelItems(items);
        m_detailsFilled = true;
    } else if (m_view != 3 && !m_iconsFilled) {
        QStringList texts;
        texts.reserve(m_rows.size());
        for (const LotValue& value : m_rows)
            texts.append(value.value);
        m_icons->addItems(texts);
        {
            // One change for all the icons, not one each.
            const QSignalBlocker quiet(m_icons->model());
            for (int row = 0; row < m_icons->count(); ++row)
                m_icons->item(row)->setIcon(m_icon);
        }
        if (m_icons->count() > 0)
            emit m_icons->model()->dataChanged(m_icons->model()->index(0, 0),
                                               m_icons->model()->index(m_icons->count() - 1, 0));
        m_iconsFilled = true;
    }
}

void LotValueList::select(int row) {
    const bool inRange = row >= 0 && row < m_rows.size();
    HighlightedRow::highlight(m_icons, inRange ? m_icons->item(row) : nullptr);
    HighlightedRow::highlight(m_details, inRange ? m_details->topLevelItem(row) : nullptr);
}

int LotValueList::currentPosition() const {
    return int(HighlightedRow::of(activeView())->position()) - 1;
}

QString LotValueList::currentValue() const {
    const int row = currentPosition();
    return row >= 0 ? m_rows.at(row).value : QString();
}

QStringList LotValueList::texts() const {
    QStringList result;
    for (const LotValue& value : m_rows)
        result.append(value.value);
    return result;
}
