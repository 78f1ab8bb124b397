// Building the main window: its widgets, menus, toolbar and status bar.
#include "frmMain.h"

#include "AppState.h"
#include "ControlName.h"
#include "DisabledWindowFocus.h"
#include "ErrorReport.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "KeyboardReturn.h"
#include "ListSearchBar.h"
#include "MainDesktopCommands.h"
#include "MainSupplierCommands.h"
#include "MainSupplierList.h"
#include "MainWindowView.h"
#include "MenuBarEscape.h"
#include "MenuIcons.h"
#include "OwnedWindowGroup.h"
#include "PicturePanel.h"
#include "SupplierListQuery.h"
#include "SupplierListView.h"
#include "WidestTextDelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

// Topic number given to Help::setTopic for this window. The Help command reads it back through
// Help::topicOf.
const int kHelpTopic = 2;

} // namespace

// The build order matters. Menus register the commands that the toolbar's buttons and drop-down
// entries look up with command(), and buildParts hands the parts widgets, menus and the command
// table that must all exist by then.
frmMain::frmMain(const Session& session, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session) {
    setObjectName(QStringLiteral("frmMain"));
    // Closing the window, which the Exit command does, deletes it and with it the parts held in
    // unique_ptrs.
    setAttribute(Qt::WA_DeleteOnClose);
    passFocusFromDisabledWindows();
    returnKeyboardToOpeners();
    minimiseOwnedWindowsTogether();
    Help::setTopic(this, kHelpTopic);
    buildWidgets();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildParts();

    // Each timer fires once, 400 or 300 ms after its last start; a restart before then pushes the
    // firing back.
    tmrNew.setSingleShot(true);
    tmrNew.setInterval(400);
    tmrFeedBack.setSingleShot(true);
    tmrFeedBack.setInterval(300);
    connect(&tmrNew, &QTimer::timeout, this, &frmMain::tmrNew_Timer);
    connect(&tmrFeedBack, &QTimer::timeout, this, &frmMain::tmrFeedBack_Timer);
    resize(1024, 700);
}

frmMain::~frmMain() = default;

std::map<frmMain::Window, frmMain::Opener>& frmMain::openers() {
    // A function-local static is created on first use, so registrations work whatever order the
    // program runs them in, even before any window exists. Every frmMain shares this one map.
    static std::map<Window, Opener> registered;
    return registered;
}

void frmMain::registerWindow(Window window, Opener opener) {
    // Registering the same window again replaces its earlier opener.
    openers()[window] = std::move(opener);
}

std::map<frmMain::SupplierCommand, frmMain::SupplierAction>& frmMain::supplierActions() {
    static std::map<SupplierCommand, SupplierAction> registered;
    return registered;
}

void frmMain::registerSupplierAction(SupplierCommand command, SupplierAction action) {
    supplierActions()[command] = std::move(action);
}

bool frmMain::hasSupplierAction(SupplierCommand command) {
    return supplierActions().count(command) != 0;
}

// A command with nothing registered does nothing.
void frmMain::runSupplierAction(SupplierCommand command, qint64 id, SteppedList::Kind from) {
    const auto found = supplierActions().find(command);
    if (found != supplierActions().end())
        found->second(this, id, from);
}

bool frmMain::hasWindow(Window window) {
    return openers().count(window) != 0;
}

// An unregistered window leaves the click without effect.
void frmMain::openRegistered(Window window) {
    const auto found = openers().find(window);
    if (found != openers().end())
        found->second(this);
}

void frmMain::buildWidgets() {
    TreeView = new QTreeWidget;
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView->installEventFilter(this);
    // Mouse events reach the viewport while key and focus events reach the tree itself, so the
    // filter is installed on both.
    TreeView->viewport()->installEventFilter(this);

    // The search bar above the list.
    picSearch = new ListSearchBar(
        {QStringLiteral("显示全部"), QStringLiteral("正常状态"), QStringLiteral("暂停状态")}, {});
    picSearch->pageLabel()->setObjectName(QStringLiteral("lblPage"));
    for (const SupplierListQuery::SearchField& field : SupplierListQuery::searchFields())
        picSearch->addField(field.column, field.caption);
    picSearch->fieldMenu()->addSeparator();
    QAction* senior = picSearch->fieldMenu()->addAction(QStringLiteral("高级搜索(&F)  Ctrl+F"));
    connect(senior, &QAction::triggered, this, [this] { openRegistered(Window::MainSearch); });
    // Checked once while building, so a MainSearch window registered later leaves this item
    // disabled, although the menu items below look their window up when clicked.
    senior->setEnabled(hasWindow(Window::MainSearch));

    // The list: details in a report view, the icon and list modes in a list view over the same rows.
    lstView = new SupplierListView;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstIcons = new QListView;
    lstIcons->setObjectName(QStringLiteral("lstIcons"));
    // Both views share one model and one selection model, so rows and selection carry over when
    // the stack switches between the report and the icon modes.
    lstIcons->setModel(lstView->model());
    lstIcons->setSelectionModel(lstView->selectionModel());
    lstIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstIcons->setContextMenuPolicy(Qt::CustomContextMenu);
    // Adjust lays the items out again whenever the view is resized.
    lstIcons->setResizeMode(QListView::Adjust);
    // In the list and small-icon modes every item is as wide as the longest name,
    // found once per list: measuring each item took longer than reading the rows.
    auto* itemSizes = new WidestTextDelegate(lstIcons);
    itemSizes->follow(lstIcons->model());
    lstIcons->setItemDelegate(itemSizes);
    lstView->installEventFilter(this);
    lstIcons->installEventFilter(this);
    m_listHighlight = new HighlightedRow(lstView);
    m_listStack = new QStackedWidget;
    m_listStack->addWidget(lstView);
    m_listStack->addWidget(lstIcons);

    QWidget* right = picSearch->placeAbove(m_listStack, QMargins());

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("picVer"));
    // Neither side can be dragged down to zero width, and stretch factor 1 sends extra width on
    // resize to the list side.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(5);
    m_splitter->addWidget(TreeView);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, &frmMain::onSplitterMoved);
    // Handle 0 of a QSplitter is never shown, so handle 1 is the one between the tree and the
    // list.
    m_splitter->handle(1)->installEventFilter(this);

    // The background panel, shown instead of the working area.
    picBack = new PicturePanel;
    picBack->setObjectName(QStringLiteral("picBack"));
    auto* backLayout = new QVBoxLayout(picBack);
    // The program title in white over a dark grey copy set a little left and
    // below it, which gives the title its shadow.
    auto* titleLayout = new QGridLayout;
    QFont titleFont(QStringLiteral("华文中宋"), 26);
    titleFont.setBold(true);
    // Both labels share grid cell (0, 0), and the later one, the white title, lies on top. The
    // shadow's margins, 2 at the top and 4 at the right, centre it 2 px left of the title and 2 px
    // lower.
    for (int i = 0; i < 2; ++i) {
        auto* title = new QLabel(programTitle);
        title->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        title->setFont(titleFont);
        title->setStyleSheet(i == 0 ? QStringLiteral("color: #404040; background: transparent;")
                                    : QStringLiteral("color: white; background: transparent;"));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (i == 0)
            title->setContentsMargins(0, 2, 4, 0);
        titleLayout->addWidget(title, 0, 0);
    }
    // A fixed 60 px above the title, with a stretch below it that keeps the title near the top.
    backLayout->addSpacing(60);
    backLayout->addLayout(titleLayout);
    backLayout->addStretch();

    m_workStack = new QStackedWidget;
    // Index 0 of the work stack is the working area and index 1 is the background panel.
    m_workStack->addWidget(m_splitter);
    m_workStack->addWidget(picBack);
    setCentralWidget(m_workStack);
}

// An empty iconKey leaves the action without an icon, and an empty shortcut leaves it without a
// shortcut. WindowShortcut makes a shortcut work wherever focus is in this window, but not in
// other windows.
QAction* frmMain::addCommand(QMenu* menu, Command which, const QString& caption, const QString& iconKey,
                             const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(MainCommands::objectName(which));
    if (!iconKey.isEmpty())
        action->setIcon(MenuIcons::icon(iconKey));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    registerCommand(which, action);
    return action;
}

void frmMain::registerCommand(Command which, QAction* action) {
    // Each command has one action: a second would leave the first out of every state change.
    Q_ASSERT_X(!m_commands[size_t(which)], "frmMain::registerCommand",
               qPrintable(MainCommands::objectName(which)));
    m_commands[size_t(which)] = action;
}

void frmMain::connectCommand(Command which, std::function<void()> handler) {
    // Null when no menu or toolbar has registered the command; in release builds the handler is
    // then simply not connected.
    QAction* action = command(which);
    // A command that no menu or toolbar holds could never run: it was connected before it was added.
    Q_ASSERT_X(action, "frmMain::connectCommand", qPrintable(MainCommands::objectName(which)));
    if (action)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

QAction* frmMain::command(Command which) const {
    // Gives null for a command that was never registered.
    return m_commands[size_t(which)];
}

void frmMain::buildMenus() {
    // Each window item opens its registered window.
    auto windowItem = [this](QMenu* menu, Command item, const QString& caption, const QString& icon,
                             Window window, const QKeySequence& shortcut = QKeySequence()) {
        QAction* action = addCommand(menu, item, caption, icon, shortcut);
        // The opener is looked up when the item is clicked, so a window registered after the menus
        // were built still opens.
        connect(action, &QAction::triggered, this, [this, window] { openRegistered(window); });
        return action;
    };

    escapeFromMenuReturnsKeys(menuBar());
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&Y)"));
    windowItem(system, Command::Users, QStringLiteral("用户管理(&U)"), "USERS", Window::Users);
    system->addSeparator();
    windowItem(system, Command::ModiPwd, QStringLiteral("修改密码(&M)"), "PWD", Window::ModiPwd);
    system->addSeparator();
    windowItem(system, Command::Log, QStringLiteral("日志(&L)"), "LOG", Window::Log,
               QKeySequence(QStringLiteral("Ctrl+G")));
    windowItem(system, Command::History, QStringLiteral("历史抽签(&H)"), "HISTORY", Window::History,
               QKeySequence(QStringLiteral("Ctrl+H")));
    system->addSeparator();
    windowItem(system, Command::InData, QStringLiteral("导入供应商(&I)..."), "IN", Window::InData);
    windowItem(system, Command::OutData, QStringLiteral("导出供应商(&O)..."), "OUT", Window::OutData);
    system->addSeparator();
    windowItem(system, Command::Backup, QStringLiteral("备份数据(&B)"), "BACKUP", Window::BackupData);
    windowItem(system, Command::Recover, QStringLiteral("恢复数据(&R)"), "RECOVER", Window::Restore);
    system->addSeparator();
    addCommand(system, Command::ReLogin, QStringLiteral("注销(&L)..."), "RELOGIN",
               QKeySequence(QStringLiteral("Ctrl+L")));
    addCommand(system, Command::Exit, QStringLiteral("退出(&X)"), "EXIT");
    connectCommand(Command::ReLogin, [this] { m_ReLogin_Click(); });
    connectCommand(Command::Exit, [this] { close(); });

    m_ClassMenu = menuBar()->addMenu(QStringLiteral("类别(&E)"));
    QMenu* add = m_ClassMenu->addMenu(MenuIcons::icon("ADD"), QStringLiteral("增加(&A)"));
    add->menuAction()->setObjectName(MainCommands::objectName(Command::ClassAdd));
    // The submenu's own action stands for ClassAdd, so enabling or disabling that command affects
    // the whole submenu.
    registerCommand(Command::ClassAdd, add->menuAction());
    addCommand(add, Command::AddBigClass, QStringLiteral("大类(&B)..."), "BIGCLASS");
    addCommand(add, Command::AddSmallClass, QStringLiteral("小类(&S)..."), "SMALLCLASS");
    add->addSeparator();
    addCommand(add, Command::AddSupplier, QStringLiteral("供应商(&C)"), "SUPPLIER");
    addCommand(m_ClassMenu, Command::ClassRename, QStringLiteral("修改(&M)"), "EDIT");
    addCommand(m_ClassMenu, Command::ClassDelete, QStringLiteral("删除(&R)...    Delete"), "REMOVE");
    m_ClassMenu->addSeparator();
    addCommand(m_ClassMenu, Command::ClassRefresh, QStringLiteral("刷新(&R)"), "REFRESH");
    m_ClassMenu->addSeparator();
    addCommand(m_ClassMenu, Command::ClassExpand, QStringLiteral("全部展开(&O)"), "OPEN");
    addCommand(m_ClassMenu, Command::ClassCollapse, QStringLiteral("全部收缩(&C)"), "CLOSE");
    connectCommand(Command::AddBigClass, [this] { m_tree->addBigClass(); });
    connectCommand(Command::AddSmallClass, [this] { m_tree->addSmallClass(); });
    // Index 2 is the same one SupplierAdd passes in the supplier menu below.
    connectCommand(Command::AddSupplier, [this] { m_supplierCommands->supplierCommand(2); });
    // Each index is the item's position in the class menu with separators counted: the Add submenu
    // is 0, Rename 1, Delete 2, the separator 3, Refresh 4, the separator 5, Expand 6 and Collapse
    // 7.
    for (const auto& [item, index] : {std::pair{Command::ClassRename, 1},
                                      {Command::ClassDelete, 2},
                                      {Command::ClassRefresh, 4},
                                      {Command::ClassExpand, 6},
                                      {Command::ClassCollapse, 7}})
        connectCommand(item, [this, index] { m_tree->classCommand(index); });

    m_SupplierMenu = menuBar()->addMenu(QStringLiteral("供应商(&S)"));
    addCommand(m_SupplierMenu, Command::SupplierView, QStringLiteral("浏览(&V)"), "SUPPLIER");
    m_SupplierMenu->addSeparator();
    addCommand(m_SupplierMenu, Command::SupplierAdd, QStringLiteral("增加(&A)"), "ADD",
               QKeySequence(QStringLiteral("Ctrl+N")));
    addCommand(m_SupplierMenu, Command::SupplierModify, QStringLiteral("修改(&M)"), "EDIT");
    addCommand(m_SupplierMenu, Command::SupplierDelete, QStringLiteral("删除(&R)..."), "REMOVE");
    m_SupplierMenu->addSeparator();
    addCommand(m_SupplierMenu, Command::SupplierRefresh, QStringLiteral("刷新(&R)"), "REFRESH");
    m_SupplierMenu->addSeparator();
    addCommand(m_SupplierMenu, Command::SupplierCopy, QStringLiteral("复制(&C)"), "COPY",
               QKeySequence(QStringLiteral("Ctrl+C")));
    addCommand(m_SupplierMenu, Command::SupplierPaste, QStringLiteral("粘贴(&V)"), "PASTE",
               QKeySequence(QStringLiteral("Ctrl+V")));
    QMenu* clipboardMenu = m_SupplierMenu->addMenu(QStringLiteral("剪贴板(&B)"));
    // Like the class Add submenu, the clipboard submenu's action is the command's action.
    registerCommand(Command::SupplierClipboard, clipboardMenu->menuAction());
    addCommand(clipboardMenu, Command::ClipboardShow, QStringLiteral("查看(&V)"), QString(),
               QKeySequence(QStringLiteral("Ctrl+B")));
    addCommand(clipboardMenu, Command::ClipboardClear, QStringLiteral("清空(&C)..."));
    m_SupplierMenu->addSeparator();
    addCommand(m_SupplierMenu, Command::SupplierPrint, QStringLiteral("打印(&P)..."), "PRINT",
               QKeySequence(QStringLiteral("Ctrl+P")));
    // Positions in the supplier menu again: View 0, a separator 1, Add 2 to Delete 4, Refresh 6,
    // Copy 8, Paste 9, the clipboard submenu 10 and Print 12.
    for (const auto& [item, index] : {std::pair{Command::SupplierView, 0},
                                      {Command::SupplierAdd, 2},
                                      {Command::SupplierModify, 3},
                                      {Command::SupplierDelete, 4},
                                      {Command::SupplierRefresh, 6},
                                      {Command::SupplierCopy, 8},
                                      {Command::SupplierPaste, 9},
                                      {Command::SupplierPrint, 12}})
        connectCommand(item, [this, index] { m_supplierCommands->supplierCommand(index); });
    connectCommand(Command::ClipboardShow, [this] { m_supplierCommands->clipboardCommand(0); });
    connectCommand(Command::ClipboardClear, [this] { m_supplierCommands->clipboardCommand(1); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    addCommand(view, Command::ShowBack, QStringLiteral("显示背景(&L)"), QString(), QKeySequence(Qt::Key_F3))
        ->setCheckable(true);
    view->addSeparator();
    const char* viewCaptions[] = {"大图标(&G)", "小图标(&S)", "列表(&L)", "详细资料(&D)"};
    // Exactly one view mode and one menu style are ticked at any time.
    auto* viewModes = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        QAction* item = addCommand(view, MainCommands::viewMode(i), QString::fromUtf8(viewCaptions[i]),
                                   QStringLiteral("VIEW%1").arg(i + 1));
        item->setCheckable(true);
        viewModes->addAction(item);
        // The index goes straight to showMode instead of through connectCommand, because each
        // mode's command comes from MainCommands::viewMode(i).
        connect(item, &QAction::triggered, this, [this, i] { m_view->showMode(i); });
    }
    view->addSeparator();
    addCommand(view, Command::SelCol, QStringLiteral("选择列详细信息(&S)..."), "VIEW4");
    view->addSeparator();
    addCommand(view, Command::Hot, QStringLiteral("热追踪(&H)"))->setCheckable(true);
    addCommand(view, Command::GridLines, QStringLiteral("显示网格线(&W)"))->setCheckable(true);
    view->addSeparator();
    QMenu* styles = view->addMenu(QStringLiteral("菜单风格(&M)"));
    const char* styleCaptions[] = {"标准风格一(&1)",     "标准风格二(&2)",     "标准风格三(&3)",
                                   "OfficeXP风格一(&4)", "OfficeXP风格二(&5)", "OfficeXP风格三(&6)"};
    auto* menuStyles = new QActionGroup(this);
    // Six menu styles: three standard ones and three OfficeXP ones, indexes 0 to 5.
    for (int i = 0; i < 6; ++i) {
        QAction* item = addCommand(styles, MainCommands::menuStyle(i), QString::fromUtf8(styleCaptions[i]));
        item->setCheckable(true);
        menuStyles->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { m_view->chooseMenuStyle(i); });
    }
    connectCommand(Command::ShowBack, [this] { m_view->applyShowBack(); });
    connectCommand(Command::SelCol, [this] { m_list->chooseColumns(); });
    connectCommand(Command::Hot, [this] { m_view->applyHot(); });
    connectCommand(Command::GridLines, [this] { m_view->applyGridLines(); });

    m_BackPicturesMenu = menuBar()->addMenu(QStringLiteral("背景图片(&B)"));
    // The only fixed picture entry is index 0. The menu is hidden here and handed to
    // MainWindowView in buildParts.
    QAction* none = addCommand(m_BackPicturesMenu, Command::BackPicture0, QStringLiteral("无图片(&0)"));
    none->setCheckable(true);
    connect(none, &QAction::triggered, this, [this] { m_view->chooseBackPicture(0); });
    m_BackPicturesMenu->addSeparator();
    addCommand(m_BackPicturesMenu, Command::DefinePic, QStringLiteral("自定义(&D)"));
    connectCommand(Command::DefinePic, [] { MainDesktopCommands::openPictureFolder(); });
    m_BackPicturesMenu->menuAction()->setVisible(false);

    QMenu* search = menuBar()->addMenu(QStringLiteral("搜索(&S)"));
    windowItem(search, Command::SeniorSearch, QStringLiteral("高级搜索(&S)"), "SEARCH", Window::MainSearch,
               QKeySequence(QStringLiteral("Ctrl+F")));
    search->addSeparator();
    addCommand(search, Command::ShowSearch, QStringLiteral("显示搜索栏(&E)"), QString(),
               QKeySequence(QStringLiteral("Ctrl+S")))
        ->setCheckable(true);
    // The menu item and the toolbar's search button take different paths, applyShowSearch here and
    // toggleSearchBar there, and both then call searchBarAsked.
    connectCommand(Command::ShowSearch, [this] {
        m_view->applyShowSearch();
        m_view->searchBarAsked();
    });

    QMenu* pages = menuBar()->addMenu(QStringLiteral("页码(&P)"));
    addCommand(pages, Command::PagePrevious, QStringLiteral("上页(&P)"), "PREVIOUS",
               QKeySequence(QStringLiteral("Alt+Left")));
    addCommand(pages, Command::PageNext, QStringLiteral("下页(&N)"), "NEXT",
               QKeySequence(QStringLiteral("Alt+Right")));
    pages->addSeparator();
    addCommand(pages, Command::PageFirst, QStringLiteral("首页(&F)"), "FIRST");
    addCommand(pages, Command::PageLast, QStringLiteral("末页(&L)"), "LAST");
    pages->addSeparator();
    addCommand(pages, Command::PageInput, QStringLiteral("输入页码(&I)..."), QString(),
               QKeySequence(QStringLiteral("Ctrl+I")));
    // Positions in the page menu: Previous 0, Next 1, a separator 2, First 3, Last 4, a separator
    // 5, Input 6.
    for (const auto& [item, index] : {std::pair{Command::PagePrevious, 0},
                                      {Command::PageNext, 1},
                                      {Command::PageFirst, 3},
                                      {Command::PageLast, 4},
                                      {Command::PageInput, 6}})
        connectCommand(item, [this, index] { m_list->pageCommand(index); });

    QMenu* draw = menuBar()->addMenu(QStringLiteral("抽签(&R)"));
    windowItem(draw, Command::Rnd1, QStringLiteral("随机抽签(&R)..."), "RND", Window::Rand2,
               QKeySequence(Qt::Key_F5));
    draw->addSeparator();
    windowItem(draw, Command::CQ, QStringLiteral("抽签小工具(&T)"), "CQ", Window::CQ);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    addCommand(tools, Command::Notepad, QStringLiteral("记事本(&N)"), "NOTEPAD");
    addCommand(tools, Command::Calc, QStringLiteral("计算器(&C)"), "CALC");
    // true starts the notepad and false the calculator.
    connectCommand(Command::Notepad, [] { MainDesktopCommands::startAccessory(true); });
    connectCommand(Command::Calc, [] { MainDesktopCommands::startAccessory(false); });
    tools->addSeparator();
    windowItem(tools, Command::Calendar, QStringLiteral("日历(&D)"), "CALENDAR", Window::Calendar);
    tools->addSeparator();
    windowItem(tools, Command::Stat, QStringLiteral("供应商统计(&T)"), "STAT", Window::Stat,
               QKeySequence(QStringLiteral("Ctrl+T")));
    tools->addSeparator();
    windowItem(tools, Command::EmailAddress, QStringLiteral("生成邮件地址列表(&E)"), "MAIL",
               Window::EmailAddress, QKeySequence(QStringLiteral("Ctrl+E")));
    tools->addSeparator();
    windowItem(tools, Command::Set, QStringLiteral("参数设置(&S)"), "SET", Window::Set,
               QKeySequence(QStringLiteral("Ctrl+D")));

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮 助(&H)"));
    addCommand(help, Command::Help, QStringLiteral("帮助主题(&F)     F1"), "HELP");
    // The topic is read when the item is clicked, so it is whatever Help::setTopic last gave this
    // window.
    connectCommand(Command::Help, [this] { Help::showTopic(Help::topicOf(this), this); });
    windowItem(help, Command::Daily, QStringLiteral("日有所进(&D)"), QString(), Window::Daily);
    help->addSeparator();
    QMenu* words = help->addMenu(MenuIcons::icon("WORD"), QStringLiteral("Word文档(&W)"));
    const char* wordCaptions[] = {"系统方案(&I)", "使用协议(&L)", "帮助文档(&H)", "日有所进(&D)"};
    // Word documents are numbered 1 to 4, so each caption is read at i - 1.
    for (int i = 1; i <= 4; ++i) {
        addCommand(words, MainCommands::wordDocument(i), QString::fromUtf8(wordCaptions[i - 1]), "DOC");
        connectCommand(MainCommands::wordDocument(i), [i] { MainDesktopCommands::openWordDocument(i); });
    }
    help->addSeparator();
    addCommand(help, Command::Web, QStringLiteral("支持网站(&W)"), "WEB");
    connectCommand(Command::Web, [] { MainDesktopCommands::openSupportSite(); });
    windowItem(help, Command::News, QStringLiteral("最新公告(&N)"), QString(), Window::News);
    windowItem(help, Command::FeedBack, QStringLiteral("问题反馈(&M)..."), "FEEDBACK", Window::FeedBack);
    windowItem(help, Command::NewVersion, QStringLiteral("检测新版本(&C)"), QString(), Window::NewVersion);
    help->addSeparator();
    windowItem(help, Command::About, QStringLiteral("关于(&A)..."), QString(), Window::About);
}

void frmMain::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar1"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // Each button runs the command of its menu item.
    auto button = [this, bar](Command key, const QString& picture, const QString& tip,
                              std::optional<Command> item) {
        QAction* action = bar->addAction(MenuIcons::icon(picture), tip);
        action->setObjectName(MainCommands::objectName(key));
        action->setToolTip(tip);
        registerCommand(key, action);
        if (item)
            connect(action, &QAction::triggered, command(*item), &QAction::trigger);
        return action;
    };
    button(Command::ToolUsers, "USERS", QStringLiteral("用户管理..."), Command::Users);
    button(Command::ToolLog, "LOG", QStringLiteral("日志  Ctrl+G"), Command::Log);
    button(Command::ToolHistory, "HISTORY", QStringLiteral("历史抽签 Ctrl+H"), Command::History);
    bar->addSeparator();
    button(Command::ToolOutData, "OUTDATA", QStringLiteral("导出供应商信息到Excel"), Command::OutData);
    bar->addSeparator();
    // Without a menu item the search button gets its own handler below.
    QAction* searchButton =
        button(Command::ToolSearch, "SEARCH", QStringLiteral("显示/隐藏搜索栏  Ctrl+S"), std::nullopt);
    searchButton->setCheckable(true);
    connect(searchButton, &QAction::triggered, this, [this] {
        m_view->toggleSearchBar();
        m_view->searchBarAsked();
    });
    button(Command::ToolSelCol, "SELCOL", QStringLiteral("选择列详细信息..."), Command::SelCol);
    bar->addSeparator();
    button(Command::ToolRefresh, "REFRESH", QStringLiteral("刷新"), Command::SupplierRefresh);
    bar->addSeparator();
    button(Command::ToolRnd, "RND", QStringLiteral("随机抽签   F5"), Command::Rnd1);
    button(Command::ToolCQ, "CQ", QStringLiteral("抽签小工具..."), Command::CQ);
    bar->addSeparator();
    button(Command::ToolSet, "SET", QStringLiteral("参数设置"), Command::Set);
    bar->addSeparator();

    // InstantPopup opens the menu on any click of the button. The button belongs to the bar and
    // the menu to the button.
    auto dropDown = [this, bar](const QString& key, const QString& picture, const QString& tip) {
        auto* tool = new QToolButton(bar);
        tool->setIcon(MenuIcons::icon(picture));
        tool->setToolTip(tip);
        tool->setPopupMode(QToolButton::InstantPopup);
        tool->setObjectName(QStringLiteral("tb:") + key);
        auto* menu = new QMenu(tool);
        tool->setMenu(menu);
        bar->addWidget(tool);
        return menu;
    };
    QMenu* online = dropDown("Online", "WEB", QStringLiteral("在线支持"));
    // Besides forwarding clicks, an entry follows its menu item's enabled state through
    // enabledChanged and copies the current state, since no change signal has fired yet. The menu
    // item must already be registered.
    auto entry = [this](QMenu* menu, Command key, const QString& text, Command item) {
        QAction* action = menu->addAction(text);
        action->setObjectName(MainCommands::objectName(key));
        registerCommand(key, action);
        QAction* menuItem = command(item);
        connect(action, &QAction::triggered, menuItem, &QAction::trigger);
        connect(menuItem, &QAction::enabledChanged, action, &QAction::setEnabled);
        action->setEnabled(menuItem->isEnabled());
    };
    entry(online, Command::OnlineWeb, QStringLiteral("支持网站(&W)"), Command::Web);
    entry(online, Command::OnlineEmail, QStringLiteral("问题反馈(&M)"), Command::FeedBack);
    entry(online, Command::OnlineNews, QStringLiteral("最新公告(&N)"), Command::News);
    entry(online, Command::OnlineCheckVersion, QStringLiteral("检测新版本(&C)..."), Command::NewVersion);
    bar->addSeparator();
    button(Command::ToolPrevious, "PREVIOUS", QStringLiteral("上页  Alt + <--"), Command::PagePrevious);
    m_PageButtonMenu = dropDown("Page", "DOWN", QStringLiteral("跳转至..."));
    entry(m_PageButtonMenu, Command::PageMenuFirst, QStringLiteral("首页(&F)"), Command::PageFirst);
    entry(m_PageButtonMenu, Command::PageMenuLast, QStringLiteral("末页(&L)"), Command::PageLast);
    m_PageButtonMenu->addSeparator();
    entry(m_PageButtonMenu, Command::PageMenuInput, QStringLiteral("输入页码(&I)...   Ctrl+I"),
          Command::PageInput);
    button(Command::ToolNext, "NEXT", QStringLiteral("下页  Alt + -->"), Command::PageNext);
    bar->addSeparator();
    button(Command::ToolReLogin, "RELOGIN", QStringLiteral("注销... Ctrl+L"), Command::ReLogin);
    button(Command::ToolExit, "EXIT", QStringLiteral("退出"), Command::Exit);

    auto* spacer = new QWidget(bar);
    // The expanding spacer pushes the logo to the right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    auto* logo = new QLabel(QStringLiteral("Dravolen"), bar);
    logo->setObjectName(QStringLiteral("Label6"));
    QFont logoFont(QStringLiteral("Arial"), 12);
    logoFont.setBold(true);
    logoFont.setItalic(true);
    logo->setFont(logoFont);
    logo->setStyleSheet(QStringLiteral("color: #808080; padding-right: 12px;"));
    logo->installEventFilter(this);
    bar->addWidget(logo);
}

void frmMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels 0 to 2 share the left of the bar, and panel 0 takes the spare width. Panel 3 is a
    // permanent widget at the right end.
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel;
        m_statusPanels[i]->setTextFormat(Qt::PlainText); // names of classes, projects, users
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusPanels[i]->setMinimumWidth(i == 0 ? 220 : 120);
    }
    // The date is set once, when the window is built.
    m_statusPanels[3]->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_statusPanels[3]->setToolTip(QStringLiteral("当前日期"));
    // The busy display of long commands floats centred over the window.
    m_stepLabel = new QLabel(this);
    m_stepLabel->setObjectName(QStringLiteral("lblStep"));
    m_stepLabel->setAlignment(Qt::AlignCenter);
    m_stepLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_stepLabel->setAutoFillBackground(true);
    m_stepLabel->setMinimumWidth(240);
    m_stepLabel->setVisible(false);
    ProgressBar = new QProgressBar;
    NAME_CONTROL(ProgressBar);
    ProgressBar->setMaximumWidth(220);
    ProgressBar->setVisible(false);
    bar->addWidget(m_statusPanels[0], 1);
    bar->addWidget(m_statusPanels[1]);
    bar->addWidget(m_statusPanels[2]);
    // Permanent widgets sit at the right end, so the progress bar shows just left of the date.
    bar->addPermanentWidget(ProgressBar);
    bar->addPermanentWidget(m_statusPanels[3]);
}

QString frmMain::listStyleSheet() const {
    return lstView->styleSheet();
}

QString frmMain::statusText(int panel) const {
    // Panels are counted from 1 here: statusText(1) is panel 0's text, and any number outside 1 to
    // 4 gives an empty string.
    return panel >= 1 && panel <= 4 ? m_statusPanels[panel - 1]->text() : QString();
}

void frmMain::buildParts() {
    // The window is its own command table. Every part gets references to this window, its widgets
    // and the session, so the parts must not outlive it; they are members and go with it.
    MainCommandTable& commands = *this;
    m_tree = std::make_unique<MainCategoryTree>(
        this, MainCategoryTree::Widgets{TreeView, m_ClassMenu, m_statusPanels[0], ProgressBar, m_stepLabel},
        m_session, *this, *picSearch, commands);
    MainSupplierList::Widgets listWidgets;
    listWidgets.list = lstView;
    listWidgets.searchBar = picSearch;
    listWidgets.highlight = m_listHighlight;
    // Only the first three panels go to the list; the fourth holds the date.
    for (int i = 0; i < 3; ++i)
        listWidgets.statusPanels[i] = m_statusPanels[i];
    listWidgets.progressBar = ProgressBar;
    m_list = std::make_unique<MainSupplierList>(this, listWidgets, m_session, *this, commands);
    // Created after m_list because it keeps a reference to it. The lambda captures nothing, so it
    // checks the shared registry each time it is called.
    m_supplierCommands = std::make_unique<MainSupplierCommands>(
        m_SupplierMenu, QList<QAbstractItemView*>{lstView, lstIcons}, *m_list, m_session, *this, commands,
        [](SupplierCommand command) { return hasSupplierAction(command); });
    m_view = std::make_unique<MainWindowView>(
        MainWindowView::Widgets{this, TreeView, lstView, lstIcons, m_listStack, picSearch, m_workStack,
                                m_splitter, picBack, m_BackPicturesMenu},
        commands, m_session);

    connect(m_tree.get(), &MainCategoryTree::scopeChanged, m_list.get(), &MainSupplierList::resetSearch);
    connect(m_tree.get(), &MainCategoryTree::firstPageWanted, m_list.get(),
            [this] { m_list->showListAt(1); });
    connect(m_list.get(), &MainSupplierList::advancedSearchLeft, m_tree.get(),
            &MainCategoryTree::chooseCurrentNode);
    // After each page is shown, the supplier menu is enabled first and then set by the selection,
    // in that order.
    connect(m_list.get(), &MainSupplierList::pageShown, m_supplierCommands.get(), [this] {
        m_supplierCommands->enableSupplierMenu();
        m_supplierCommands->enableBySelection();
    });
    connect(m_list.get(), &MainSupplierList::highlightMoved, m_supplierCommands.get(),
            &MainSupplierCommands::enableBySelection);
    // Supplier commands that need outside windows come back here and go through the registry of
    // supplier actions.
    connect(m_supplierCommands.get(), &MainSupplierCommands::actionRequested, this,
            &frmMain::runSupplierAction);
    connect(m_view.get(), &MainWindowView::searchBarToggled, this, &frmMain::layOut);
}

// What other windows and tests ask of the window, answered by its parts.

void frmMain::showList(qint64& thePage) {
    m_list->showList(thePage);
}

void frmMain::showListAt(qint64 page) {
    m_list->showListAt(page);
}

void frmMain::refreshShownRows() {
    m_list->refreshShownRows();
}

void frmMain::changeModeToSenior() {
    m_list->changeModeToSenior();
}

void frmMain::showSearchResult(const SupplierSearch& conditions) {
    m_list->showSearchResult(conditions);
}

void frmMain::showListKeepingRow() {
    m_list->showListKeepingRow();
}

void frmMain::showAddedSuppliers() {
    // Added suppliers are shown from page 1, and the supplier menu is enabled again for the new
    // rows.
    m_list->showListAt(1);
    m_supplierCommands->enableSupplierMenu();
}

void frmMain::m_Page_Click(int index) {
    m_list->pageCommand(index);
}

qint64 frmMain::stepRowCount() const {
    return m_list->rowCount();
}

std::optional<qint64> frmMain::stepTo(bool previous) {
    return m_list->stepTo(previous);
}

void frmMain::showTree() {
    m_tree->showTree();
}

void frmMain::TreeView_NodeClick(QTreeWidgetItem* node) {
    m_tree->chooseNode(node);
}

void frmMain::m_Class_Click(int index) {
    m_tree->classCommand(index);
}

void frmMain::m_addBigClass_Click() {
    m_tree->addBigClass();
}

void frmMain::m_addSmallClass_Click() {
    m_tree->addSmallClass();
}

QTreeWidgetItem* frmMain::nodeByKey(const QString& key) const {
    return m_tree->nodeByKey(key);
}

QTreeWidgetItem* frmMain::nodeAt(int index) const {
    return m_tree->nodeAt(index);
}

QList<frmMain::ClassNode> frmMain::classNodes(QChar kind, int parentIndex) const {
    return m_tree->classNodes(kind, parentIndex);
}

void frmMain::m_Supplier_Click(int index) {
    m_supplierCommands->supplierCommand(index);
}

void frmMain::viewCurrentSupplier() {
    m_supplierCommands->viewCurrentSupplier();
}

void frmMain::modifyCurrentSupplier() {
    m_supplierCommands->modifyCurrentSupplier();
}

void frmMain::viewSupplier(qint64 id, SteppedList::Kind from) {
    m_supplierCommands->viewSupplier(id, from);
}

void frmMain::m_ClipBoard_Click(int index) {
    m_supplierCommands->clipboardCommand(index);
}

const QList<qint64>& frmMain::clipboard() const {
    return m_supplierCommands->clipboard();
}

void frmMain::printSupplierById(qint64 id) {
    // Goes through the same registry as the menu's supplier actions, so nothing is printed when no
    // Print action is registered.
    runSupplierAction(SupplierCommand::Print, id);
}

void frmMain::m_Show_Click(int index) {
    m_view->showMode(index);
}

int frmMain::currentViewMode() const {
    return m_view->viewMode();
}

void frmMain::m_menuStyle_Click(int index) {
    m_view->chooseMenuStyle(index);
}

void frmMain::m_GridLines_Click() {
    m_view->toggleGridLines();
}

void frmMain::m_ShowSearch_Click() {
    m_view->toggleSearchBar();
}

void frmMain::m_show_Back_Click() {
    m_view->toggleBack();
}

void frmMain::m_BackPicture_Click(int index) {
    m_view->chooseBackPicture(index);
}

void frmMain::m_Word_Click(int index) {
    // Runs the same call as the Word document items in the help menu, with the same numbering from
    // 1 to 4.
    MainDesktopCommands::openWordDocument(index);
}
