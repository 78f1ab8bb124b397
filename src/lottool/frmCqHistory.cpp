#include "frmCqHistory.h"

#include "AppError.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "Help.h"
#include "LotHistoryStore.h"
#include "LotIcons.h"
#include "LotLevels.h"
#include "LotWindowParts.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "ToolBarKeys.h"
#include "frmShortCut.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using LotWindowParts::pixels;

frmCqHistory::frmCqHistory(const Session& session, const QString& drawName, int icon, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_draw(drawName)
    , m_icon(icon) {
    setObjectName(QStringLiteral("frmCqHistory"));
    setWindowTitle(QStringLiteral("抽签历史"));
    Help::setTopic(this, 908);
    setWindowIcon(QIcon(LotIcons::small(icon)));
    lblCQ = LotWindowParts::heading(drawName);
    lblCQ->setObjectName(QStringLiteral("lblCQ"));

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(24, 24));
    ToolBarKeys::reachByTab(Toolbar1);
    m_remove = Toolbar1->addAction(MenuIcons::icon(QStringLiteral("REMOVE")), QStringLiteral("删 除"));
    m_remove->setToolTip(QStringLiteral("删除选中的历史 [Delete]"));
    Toolbar1->addSeparator();
    QAction* exit = Toolbar1->addAction(MenuIcons::icon(QStringLiteral("EXIT")), QStringLiteral("关 闭"));
    exit->setToolTip(QStringLiteral("关闭本窗口 [ESC]"));
    connect(m_remove, &QAction::triggered, this, &frmCqHistory::removeHistory);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    lstView = new QTreeWidget;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    // Every row one line high: the picks at their bound are laid out without measuring each.
    lstView->setUniformRowHeights(true);
    lstView->setHeaderLabels({QStringLiteral("签"), QStringLiteral("时间"), QStringLiteral("抽签人")});
    lstView->header()->resizeSection(0, 200);
    lstView->header()->resizeSection(1, 170);
    lstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstView->installEventFilter(this);
    connect(lstView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        frmShortCut::instance().popup(QStringLiteral("CqHistory"),
                                      lstView->viewport()->mapToGlobal(position));
    });
    frmShortCut::instance().setHandler(QStringLiteral("m_CqHistory"), this, [this] {
        if (m_remove->isEnabled())
            removeHistory();
    });
    QStatusBar* status = LotWindowParts::statusBar(&m_count);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 0);
    layout->setSpacing(2);
    layout->addWidget(lblCQ);
    layout->addWidget(Toolbar1);
    layout->addWidget(lstView, 1);
    layout->addWidget(status);
    setFixedSize(pixels(8145), pixels(5955));
}

void frmCqHistory::showModalOver(QWidget* owner, const Session& session, const QString& listStyle,
                                 const QString& drawName, int icon) {
    frmCqHistory window(session, drawName, icon, owner);
    window.lstView->setStyleSheet(listStyle);
    window.showList();
    // The keys start on the list, not on the toolbar above it.
    window.lstView->setFocus();
    window.exec();
}

void frmCqHistory::showList() {
    lstView->clear();
    qint64 count = 0;
    try {
        const QIcon icon(LotIcons::small(m_icon));
        // In one insertion: one by one, every insertion lays the list out again.
        QList<QTreeWidgetItem*> items;
        for (const LotPick& pick : LotHistoryStore::picks(m_session.db(), m_draw)) {
            auto* item = new QTreeWidgetItem({pick.value, pick.time, pick.userName});
            item->setIcon(0, icon);
            item->setData(0, Qt::UserRole, pick.id);
            items.append(item);
        }
        lstView->addTopLevelItems(items);
        count = items.size();
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--抽签历史--showlist"));
    }
    m_count->setText(QStringLiteral("共%1条抽签历史记录").arg(count));
    // Only the first filling selects a row.
    if (!m_filled && count > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    m_filled = true;
    const bool allowed = LotLevels::mayRemoveHistory(m_session.userLevel(), count > 0);
    m_remove->setEnabled(allowed);
    frmShortCut::instance().item(QStringLiteral("m_CqHistory"))->setEnabled(allowed);
}

void frmCqHistory::removeHistory() {
    if (!LotLevels::mayRemoveHistory(m_session.userLevel(), lstView->topLevelItemCount() > 0))
        return;
    QList<qint64> ids;
    for (int row = 0; row < lstView->topLevelItemCount(); ++row)
        if (QTreeWidgetItem* item = lstView->topLevelItem(row); item->isSelected())
            ids.append(item->data(0, Qt::UserRole).toLongLong());
    if (ids.isEmpty())
        return;
    if (MessageBox::show(QStringLiteral("删除后不可恢复，确定要删除选中的这些抽签历史记录吗？"),
                         QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                         QStringLiteral("删除"), QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        LotHistoryStore::removePicks(m_session.db(), ids);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--cqHistory-删除抽签"));
        return;
    }
    showList();
}

QString frmCqHistory::countText() const {
    return m_count->text();
}

bool frmCqHistory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (m_remove->isEnabled())
            removeHistory();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
