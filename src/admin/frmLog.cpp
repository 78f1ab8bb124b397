// The log window: building it and its opening over the main window.
#include "frmLog.h"

#include "Clock.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "LogListQuery.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "RowListModel.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon toolIcon(const QString& key) {
    if (key == u"DETAIL")
        return QIcon::fromTheme(QStringLiteral("document-properties"));
    return MenuIcons::icon(key);
}

} // namespace

void frmLog::openOver(QWidget* owner, const Session& session, const OwnerLook& look) {
    ListWindow::openOver<frmLog>(owner, session, look);
}

frmLog::frmLog(QWidget* owner, const Session& session, const OwnerLook& look)
    : ListWindow(owner,
                 {session.settings().LogLeft, session.settings().LogTop, session.settings().LogWidth,
                  session.settings().LogHeight, session.settings().LogWS},
                 QStringLiteral("Log"), LogListQuery::filterTexts(),
                 {.pageLabel = false, .escapeClears = false, .emptyBoxDropsWord = false})
    , m_session(session)
    , m_look(look) {
    setObjectName(QStringLiteral("frmLog"));
    Help::setTopic(this, 703);
    setWindowIcon(MenuIcons::icon(QStringLiteral("LOG")));
    buildWidgets();
    buildToolBar();
    buildStatusBar();
    buildKeys();
    connectPopupMenu();
}

QAction* frmLog::searchTypeItem(const QString& key) const {
    return picSearch->fieldItem(key);
}

QString frmLog::statusText(int panel) const {
    return panel >= 1 && panel <= 6 ? m_statusPanels[panel - 1]->text() : QString();
}

void frmLog::buildWidgets() {
    buildSearchBar();
    lstView->rows()->setKindIcons({QIcon(), QIcon::fromTheme(QStringLiteral("dialog-information")),
                                   QIcon::fromTheme(QStringLiteral("dialog-warning")),
                                   QIcon::fromTheme(QStringLiteral("dialog-error"))});
    connect(lstView, &QAbstractItemView::clicked, this, &frmLog::onRowClicked);
    connect(lstView, &QAbstractItemView::doubleClicked, this, [this] { lstView_DblClick(); });
}

void frmLog::buildSearchBar() {
    picSearch->setVisible(false);
    picSearch->unitLabel()->setObjectName(QStringLiteral("Label3"));
    QToolButton* types = picSearch->fieldButton();
    types->setPopupMode(QToolButton::MenuButtonPopup);
    picSearch->addField(QStringLiteral("userName"), QStringLiteral("用户名"));
    picSearch->addField(QStringLiteral("Event"), QStringLiteral("事件"));
    QAction* senior = picSearch->fieldMenu()->addAction(QStringLiteral("高级搜索  Ctrl+F"));
    senior->setObjectName(QStringLiteral("SenioSearch"));
    connect(senior, &QAction::triggered, this, &frmLog::openSeniorSearch);
    // The button itself chooses the user name.
    connect(types, &QToolButton::clicked, this, [this] {
        if (searchTypeItem(QStringLiteral("userName"))->isEnabled())
            picSearch->chooseField(QStringLiteral("userName"));
    });

    connect(picSearch, &ListSearchBar::wordTyped, this, [this] { m_typingPending = true; });
    // The word in force goes before the box is emptied.
    connect(picSearch, &ListSearchBar::clearRequested, this, [this] { picSearch->setWord({}); });
}

void frmLog::buildToolBar() {
    QToolBar* bar = addListToolBar();
    auto button = [this, bar](const QString& key, const QString& caption, const QString& tip,
                              const QString& icon, auto handler) {
        QAction* action = bar->addAction(toolIcon(icon), caption);
        action->setObjectName(key);
        action->setToolTip(tip);
        m_commands.insert(key, action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    button(QStringLiteral("Detail"), QStringLiteral("查看"), QStringLiteral("查看日志详细信息"),
           QStringLiteral("DETAIL"), [this] { lstView_DblClick(); });
    button(QStringLiteral("Remove"), QStringLiteral("删除"), QStringLiteral("删除当前记录 Delete"),
           QStringLiteral("REMOVE"), [this] { Remove(); });
    button(QStringLiteral("feedBack"), QStringLiteral("反馈"),
           QStringLiteral("反馈警示\\错误信息至开发商..."), QStringLiteral("FEEDBACK"),
           [this] { feedBack(); });
    button(QStringLiteral("outData"), QStringLiteral("导出"), QStringLiteral("导出日志到Excel中"),
           QStringLiteral("OUTDATA"), [this] { OutData(); });
    bar->addSeparator();
    QAction* search =
        button(QStringLiteral("Search"), QStringLiteral("搜索"), QStringLiteral("显示/隐藏搜索条  Ctrl+S"),
               QStringLiteral("SEARCH"), [this](bool pressed) { applyShowSearch(pressed); });
    search->setCheckable(true);
    button(QStringLiteral("selCol"), QStringLiteral("选择"), QStringLiteral("选择详细信息..."),
           QStringLiteral("SELCOL"), [this] { SelCol(); });
    m_commands.insert(QStringLiteral("Line"), bar->addSeparator());
    button(QStringLiteral("Previous"), QStringLiteral("上页"), QStringLiteral("显示上一页 Alt + <--"),
           QStringLiteral("PREVIOUS"), [this] { pageCommand(0); });

    auto* page = new QToolButton(bar);
    page->setObjectName(QStringLiteral("Page"));
    page->setIcon(toolIcon(QStringLiteral("DOWN")));
    page->setText(QStringLiteral("页码"));
    page->setToolTip(QStringLiteral("页码显示。点三角符号显示更多功能"));
    page->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    page->setPopupMode(QToolButton::MenuButtonPopup);
    connect(page, &QToolButton::clicked, this, [this] { pageCommand(6); });
    auto* pageMenu = new QMenu(page);
    auto entry = [this, pageMenu](const QString& key, const QString& text, int index) {
        QAction* action = pageMenu->addAction(text);
        action->setObjectName(key);
        m_commands.insert(key, action);
        connect(action, &QAction::triggered, this, [this, index] { pageCommand(index); });
    };
    entry(QStringLiteral("First"), QStringLiteral("首 页"), 3);
    entry(QStringLiteral("Last"), QStringLiteral("末 页"), 4);
    entry(QStringLiteral("InputPage"), QStringLiteral("输入页码 Ctrl+I"), 6);
    page->setMenu(pageMenu);
    m_commands.insert(QStringLiteral("Page"), bar->addWidget(page));

    button(QStringLiteral("Next"), QStringLiteral("下页"), QStringLiteral("显示下一页  Alt + -->"),
           QStringLiteral("NEXT"), [this] { pageCommand(1); });
    button(QStringLiteral("Exit"), QStringLiteral("关闭"), QStringLiteral("关闭  ESC"),
           QStringLiteral("EXIT"), [this] { close(); });

    QWidget* logo = makerLogo();
    logo->setObjectName(QStringLiteral("picLogo"));
    addAtRightEnd(bar, logo);
}

void frmLog::buildStatusBar() {
    const int widths[6] = {200, 8, 140, 140, 8, 100};
    for (int i = 0; i < 6; ++i)
        m_statusPanels[i] = addStatusPanel(widths[i], i == 0 ? 1 : 0);
    m_statusPanels[5]->setText(currentDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    m_statusPanels[5]->setToolTip(QStringLiteral("当前日期"));
}

void frmLog::buildKeys() {
    // Keys of the window as a whole; the list and the keyword box keep their own.
    auto key = [this](const QKeySequence& sequence, auto handler) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { pageCommand(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { pageCommand(0); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { pageCommand(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { pageCommand(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { pageCommand(3); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { pageCommand(4); });
    key(QKeySequence(Qt::CTRL | Qt::Key_I), [this] { pageCommand(6); });
    key(QKeySequence(Qt::Key_F5), [this] { showListAt(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openSeniorSearch(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        QAction* search = command(QStringLiteral("Search"));
        search->setChecked(!search->isChecked());
        applyShowSearch(search->isChecked());
    });
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void frmLog::connectPopupMenu() {
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_Log(0)"), this, [this] { lstView_DblClick(); });
    shortCut.setHandler(QStringLiteral("m_Log(1)"), this, [this] { Remove(); });
    shortCut.setHandler(QStringLiteral("m_Log(2)"), this, [this] { feedBack(); });
    shortCut.setHandler(QStringLiteral("m_Log(4)"), this, [this] { showListAt(1); });
    shortCut.setHandler(QStringLiteral("m_Log(6)"), this, [this] { OutData(); });
}

void frmLog::popupMenu(const QPoint& globalPosition) {
    frmShortCut::instance().popup(QStringLiteral("Log"), globalPosition);
}

void frmLog::openSeniorSearch() {
    if (!m_search)
        m_search = new frmLogSearch(this, m_session);
    seniorSearchOpened = true;
    bringToFront(m_search);
}
