// The history window: building it, the registry of commands and its opening.
#include "frmHistory.h"

#include "Help.h"
#include "HighlightedRow.h"
#include "HistoryIcons.h"
#include "HistoryListQuery.h"
#include "MenuBarEscape.h"
#include "MenuIcons.h"
#include "RowListModel.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "frmOutData.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

std::map<frmHistory::ProjectCommand, frmHistory::Command>& frmHistory::commands() {
    static std::map<ProjectCommand, Command> registered;
    return registered;
}

std::optional<frmHistory::ProjectCommand> frmHistory::projectCommandNamed(const QString& name) {
    static const QHash<QString, ProjectCommand> byName = {
        {QStringLiteral("m_Confirm_Supplier"), ProjectCommand::ConfirmSupplier},
        {QStringLiteral("m_Confirm_Project"), ProjectCommand::ConfirmProject},
        {QStringLiteral("m_Remove"), ProjectCommand::Remove},
        {QStringLiteral("m_Modify"), ProjectCommand::Modify},
        {QStringLiteral("m_Re_Supplier"), ProjectCommand::ReSupplier},
        {QStringLiteral("m_Report"), ProjectCommand::Report},
        {QStringLiteral("m_SeniorSearch"), ProjectCommand::SeniorSearch},
    };
    const auto found = byName.constFind(name);
    return found == byName.constEnd() ? std::nullopt : std::optional<ProjectCommand>(*found);
}

void frmHistory::registerCommand(ProjectCommand which, Command command) {
    commands()[which] = std::move(command);
}

bool frmHistory::hasCommand(ProjectCommand which) {
    return commands().count(which) > 0;
}

frmHistory* frmHistory::openOver(QWidget* owner, const Session& session, const QString& listStyle) {
    return ListWindow::openOver<frmHistory>(owner, session, listStyle);
}

frmHistory::frmHistory(QWidget* owner, const Session& session, const QString& listStyle)
    : ListWindow(owner,
                 {session.settings().HistoryLeft, session.settings().HistoryTop,
                  session.settings().HistoryWidth, session.settings().HistoryHeight,
                  session.settings().HistoryWS},
                 QStringLiteral("Project"), {}, {})
    , m_session(session)
    , m_listStyle(listStyle) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("历史抽签"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("HISTORY")));
    Help::setTopic(this, 10);
    buildWidgets();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    connectPopupMenu();
}

QString frmHistory::statusText(int panel) const {
    return panel >= 1 && panel <= 3 ? m_statusPanels[panel - 1]->text() : QString();
}

void frmHistory::buildWidgets() {
    buildSearchBar();
    lstView->rows()->setKindIcons(
        {HistoryIcons::icon(QStringLiteral("HISTORY2")), HistoryIcons::icon(QStringLiteral("HISTORY"))});
    connect(lstView, &QAbstractItemView::doubleClicked, this, [this] { doubleClickAction(); });
}

void frmHistory::buildSearchBar() {
    picSearch->pageLabel()->setObjectName(QStringLiteral("Label1"));
    for (const HistoryListQuery::SearchField& field : HistoryListQuery::searchFields())
        picSearch->addField(field.column, field.caption);
    picSearch->fieldMenu()->addSeparator();
    m_seniorSearchItem = picSearch->fieldMenu()->addAction(QStringLiteral("高级搜索(&S)  Ctrl+F"));
    m_seniorSearchItem->setObjectName(QStringLiteral("Senior"));
    m_seniorSearchItem->setEnabled(hasCommand(ProjectCommand::SeniorSearch));
    connect(m_seniorSearchItem, &QAction::triggered, this,
            [this] { runCommand(ProjectCommand::SeniorSearch); });
}

QAction* frmHistory::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                const QString& picture, const QKeySequence& shortcut,
                                std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!picture.isEmpty())
        action->setIcon(HistoryIcons::icon(picture));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_commands.insert(name, action);
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void frmHistory::buildMenus() {
    auto run = [this](ProjectCommand which) { return [this, which] { runCommand(which); }; };
    escapeFromMenuReturnsKeys(menuBar());
    QMenu* project = menuBar()->addMenu(QStringLiteral("项目(&P)"));
    project->setObjectName(QStringLiteral("m_Project"));
    addCommand(project, "m_Confirm_Supplier", QStringLiteral("确认供应商(&E)..."), "SUPPLIER",
               QKeySequence(Qt::CTRL | Qt::Key_E), run(ProjectCommand::ConfirmSupplier));
    addCommand(project, "m_Re_Supplier", QStringLiteral("补抽供应商(&R)..."), "RND", QKeySequence(Qt::Key_F5),
               run(ProjectCommand::ReSupplier));
    addCommand(project, "m_Report", QStringLiteral("生成报表(&P)..."), "PRINT",
               QKeySequence(Qt::CTRL | Qt::Key_P), run(ProjectCommand::Report));
    project->addSeparator();
    addCommand(project, "m_Modify", QStringLiteral("修改项目(&M)..."), "HISTORY2",
               QKeySequence(Qt::CTRL | Qt::Key_M), run(ProjectCommand::Modify));
    addCommand(project, "m_Memo", QStringLiteral("备注信息(&B)"), "MEMO", QKeySequence(Qt::CTRL | Qt::Key_B),
               [this] { m_Memo_Click(); });
    addCommand(project, "m_Confirm_Project", QStringLiteral("项目归档(&C)..."), "HISTORY",
               QKeySequence(Qt::CTRL | Qt::Key_C), run(ProjectCommand::ConfirmProject));
    addCommand(project, "m_Remove", QStringLiteral("删除项目(&R)..."), "REMOVE", {},
               run(ProjectCommand::Remove));
    project->addSeparator();
    addCommand(project, "m_OutData", QStringLiteral("导出项目列表(&O)..."), {}, {}, [this] { OutData(); });
    project->addSeparator();
    addCommand(project, "m_Exit", QStringLiteral("关闭(&X)"), "EXIT", {}, [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    view->setObjectName(QStringLiteral("m_View"));
    addCommand(view, "m_SelCol", QStringLiteral("选择列信息(&S)..."), "SELCOL", {},
               [this] { m_SelCol_Click(); });

    QMenu* search = menuBar()->addMenu(QStringLiteral("搜索(&S)"));
    search->setObjectName(QStringLiteral("m_Search"));
    addCommand(search, "m_SeniorSearch", QStringLiteral("高级搜索(&S)"), "SEARCH",
               QKeySequence(Qt::CTRL | Qt::Key_F), run(ProjectCommand::SeniorSearch));
    search->addSeparator();
    QAction* showSearch = addCommand(search, "m_ShowSearch", QStringLiteral("显示搜索条(&S)"), {},
                                     QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_ShowSearch_Click(); });
    showSearch->setCheckable(true);

    QMenu* pages = menuBar()->addMenu(QStringLiteral("页码(&H)"));
    pages->setObjectName(QStringLiteral("m_Show"));
    addCommand(pages, "m_Page(0)", QStringLiteral("上页(&P)"), "PREVIOUS", {}, [this] { m_Page_Click(0); });
    addCommand(pages, "m_Page(1)", QStringLiteral("下页(&N)"), "NEXT", {}, [this] { m_Page_Click(1); });
    pages->addSeparator();
    addCommand(pages, "m_Page(3)", QStringLiteral("首页(&F)"), "FIRST", {}, [this] { m_Page_Click(3); });
    addCommand(pages, "m_Page(4)", QStringLiteral("末页(&L)"), "LAST", {}, [this] { m_Page_Click(4); });
    pages->addSeparator();
    addCommand(pages, "m_Page(6)", QStringLiteral("输入页码(&I)..."), {}, QKeySequence(Qt::CTRL | Qt::Key_I),
               [this] { m_Page_Click(6); });

    // Paging by keys for the window as a whole; the list and the word box keep their own keys.
    auto* previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(previous, &QAction::triggered, this, [this] { m_Page_Click(0); });
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(next, &QAction::triggered, this, [this] { m_Page_Click(1); });
    addActions({previous, next});
}

void frmHistory::buildToolBar() {
    QToolBar* bar = addListToolBar();
    // Each button runs the command of its menu item.
    auto button = [this, bar](const QString& key, const QString& caption, const QString& tip,
                              const QString& picture, const QString& item) {
        QAction* action = bar->addAction(HistoryIcons::icon(picture), caption);
        action->setObjectName(QStringLiteral("tb:") + key);
        action->setToolTip(tip.isEmpty() ? caption : tip);
        m_commands.insert(QStringLiteral("tb:") + key, action);
        if (QAction* menuItem = command(item))
            connect(action, &QAction::triggered, menuItem, &QAction::trigger);
        return action;
    };
    button("Confirm_Supplier", QStringLiteral("确认"), QStringLiteral("确认供应商... Ctrl+E"), "SUPPLIER",
           "m_Confirm_Supplier");
    button("Modify", QStringLiteral("修改"), QStringLiteral("修改项目信息..."), "MODIFY", "m_Modify");
    button("Rnd", QStringLiteral("补抽"), QStringLiteral("补抽供应商..."), "RND", "m_Re_Supplier");
    button("Report", QStringLiteral("报表"), QStringLiteral("生成项目报表..."), "REPORT", "m_Report");
    button("Memo", QStringLiteral("备注"), QStringLiteral("备注信息  Ctrl+B"), "MEMO", "m_Memo");
    button("Confirm_Project", QStringLiteral("归档"), QStringLiteral("项目归档... Ctrl+C"), "CONFIRM_PROJECT",
           "m_Confirm_Project");
    bar->addSeparator();
    button("outData", QStringLiteral("导出"), QStringLiteral("导出项目信息至Excel"), "OUTDATA", "m_OutData");
    bar->addSeparator();
    QAction* search =
        button("Search", QStringLiteral("搜索"), QStringLiteral("显示/隐藏搜索条"), "SEARCH", {});
    search->setCheckable(true);
    connect(search, &QAction::triggered, this, [this](bool pressed) { applyShowSearch(pressed); });
    button("SelCol", QStringLiteral("选择"), QStringLiteral("选择列信息..."), "SELCOL", "m_SelCol");
    bar->addSeparator();
    button("Previous", QStringLiteral("上页"), QStringLiteral("上一页  Alt + <--"), "PREVIOUS", "m_Page(0)");

    auto* page = new QToolButton(bar);
    page->setObjectName(QStringLiteral("tb:Page"));
    page->setIcon(HistoryIcons::icon(QStringLiteral("DOWN")));
    page->setText(QStringLiteral("页码"));
    page->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    page->setPopupMode(QToolButton::InstantPopup);
    auto* pageMenu = new QMenu(page);
    auto entry = [this, pageMenu](const QString& key, const QString& text, const QString& item) {
        QAction* action = pageMenu->addAction(text);
        action->setObjectName(QStringLiteral("tbm:") + key);
        m_commands.insert(QStringLiteral("tbm:") + key, action);
        QAction* menuItem = command(item);
        connect(action, &QAction::triggered, menuItem, &QAction::trigger);
        connect(menuItem, &QAction::enabledChanged, action, &QAction::setEnabled);
    };
    entry("First", QStringLiteral("首页(&F)"), "m_Page(3)");
    entry("Last", QStringLiteral("末页(&L)"), "m_Page(4)");
    pageMenu->addSeparator();
    entry("Input", QStringLiteral("输入页码(&I)...   Ctrl+I"), "m_Page(6)");
    page->setMenu(pageMenu);
    bar->addWidget(page);

    button("Next", QStringLiteral("下页"), QStringLiteral("下一页  Alt + -->"), "NEXT", "m_Page(1)");
    bar->addSeparator();
    button("Exit", QStringLiteral("关闭"), QStringLiteral("关闭该窗口  Esc"), "EXIT", "m_Exit");

    lblPage = new QLabel(bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    addAtRightEnd(bar, lblPage);
}

void frmHistory::buildStatusBar() {
    for (int i = 0; i < 3; ++i)
        m_statusPanels[i] = addStatusPanel(120, i == 2 ? 1 : 0);
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMaximumWidth(240);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: rgb(10, 36, 106); }"));
    ProgressBar->setVisible(false);
    statusBar()->addPermanentWidget(ProgressBar);
}

void frmHistory::connectPopupMenu() {
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_History(0)"), this, [this] { m_Page_Click(6); });
    shortCut.setHandler(QStringLiteral("m_History(2)"), this, [this] { m_Confirm_Supplier_Click(); });
    shortCut.setHandler(QStringLiteral("m_History(4)"), this, [this] { m_Memo_Click(); });
    shortCut.setHandler(QStringLiteral("m_History(6)"), this, [this] { m_Report_Click(); });
}
