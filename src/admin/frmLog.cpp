// The log window: building it and its opening over the main window.
#include "frmLog.h"

#include "Clock.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "ListView.h"
#include "LogListQuery.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "WindowGeometry.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmMain.h"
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

frmLog* openWindow = nullptr;

const char* const kPerPageItems[] = {"15",  "20",  "25",  "30",  "33",  "35",  "36",  "37",
                                     "38",  "40",  "50",  "60",  "70",  "80",  "100", "150",
                                     "200", "300", "400", "500", "600", "700", "1000"};

QIcon toolIcon(const QString& key) {
    if (key == u"DETAIL")
        return QIcon::fromTheme(QStringLiteral("document-properties"));
    return MenuIcons::icon(key);
}

} // namespace

frmLog* frmLog::instance() {
    return openWindow;
}

void frmLog::openOver(frmMain* owner) {
    if (openWindow) {
        openWindow->showNormal();
        openWindow->raise();
        openWindow->activateWindow();
        return;
    }
    if (owner)
        owner->setEnabled(false);
    auto* window = new frmLog(owner);
    window->loadWindow();
    window->lstView->setFocus();
}

frmLog::frmLog(frmMain* owner)
    : QMainWindow(nullptr)
    , m_owner(owner) {
    setObjectName(QStringLiteral("frmLog"));
    Help::setTopic(this, 703);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(MenuIcons::icon(QStringLiteral("LOG")));
    openWindow = this;
    buildWidgets();
    buildToolBar();
    buildStatusBar();
    buildKeys();
    connectPopupMenu();
    // The main window owns this window without being its parent.
    if (owner) {
        keepAboveOwner(this, owner);
        connect(owner, &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            delete this;
        });
    }
}

frmLog::~frmLog() {
    if (openWindow == this)
        openWindow = nullptr;
}

QAction* frmLog::command(const QString& key) const {
    return m_commands.value(key);
}

QAction* frmLog::searchTypeItem(const QString& key) const {
    return m_searchTypes.value(key);
}

QString frmLog::statusText(int panel) const {
    return panel >= 1 && panel <= 6 ? m_statusPanels[panel - 1]->text() : QString();
}

void frmLog::buildWidgets() {
    buildSearchBar();
    lstView = new ListView;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstView->setIconSize(QSize(16, 16));
    lstView->header()->setSectionsClickable(false);
    lstView->installEventFilter(this);
    connect(lstView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onRowClicked(item); });
    // The commands act on the highlighted row and follow it, whether a click,
    // a key or the window itself moved it.
    m_highlight = new HighlightedRow(lstView);
    connect(m_highlight, &HighlightedRow::changed, this, &frmLog::onHighlightChanged);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(lstView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu(lstView->viewport()->mapToGlobal(at)); });

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(picSearch);
    layout->addWidget(lstView, 1);
    setCentralWidget(central);
}

void frmLog::buildSearchBar() {
    picSearch = new QWidget;
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setVisible(false);
    comSelect = new QComboBox;
    comSelect->setObjectName(QStringLiteral("comSelect"));
    comPerPage = new QComboBox;
    comPerPage->setObjectName(QStringLiteral("comPerPage"));
    Label3 = new QLabel(QStringLiteral("条"));
    Label3->setObjectName(QStringLiteral("Label3"));

    toolbarSearch = new QToolButton;
    toolbarSearch->setObjectName(QStringLiteral("toolbarSearch"));
    toolbarSearch->setPopupMode(QToolButton::MenuButtonPopup);
    toolbarSearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbarSearch->setIcon(MenuIcons::icon(QStringLiteral("SEARCH")));
    toolbarSearch->setText(QStringLiteral("搜索方式"));
    toolbarSearch->setToolTip(QStringLiteral("点右边的三角形，选择搜索方式"));
    auto* typeMenu = new QMenu(toolbarSearch);
    for (const auto& [key, text] : {std::pair{"userName", "用户名"}, std::pair{"Event", "事件"}}) {
        QAction* item = typeMenu->addAction(QString::fromUtf8(text));
        item->setObjectName(QString::fromLatin1(key));
        m_searchTypes.insert(QString::fromLatin1(key), item);
        connect(item, &QAction::triggered, this,
                [this, field = QString::fromLatin1(key)] { chooseSearchType(field); });
    }
    QAction* senior = typeMenu->addAction(QStringLiteral("高级搜索  Ctrl+F"));
    senior->setObjectName(QStringLiteral("SenioSearch"));
    m_searchTypes.insert(QStringLiteral("SenioSearch"), senior);
    connect(senior, &QAction::triggered, this, &frmLog::openSeniorSearch);
    toolbarSearch->setMenu(typeMenu);
    // The button itself chooses the user name.
    connect(toolbarSearch, &QToolButton::clicked, this, [this] {
        if (m_searchTypes.value(QStringLiteral("userName"))->isEnabled())
            chooseSearchType(QStringLiteral("userName"));
    });

    txtKeyWord = new QLineEdit;
    txtKeyWord->setObjectName(QStringLiteral("txtKeyWord"));
    txtKeyWord->setMinimumWidth(160);
    txtKeyWord->installEventFilter(this);
    cmdClear = new QPushButton(QStringLiteral("×"));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setFlat(true);
    cmdClear->setToolTip(QStringLiteral("清空搜索文字"));
    cmdClear->setFixedWidth(28);
    cmdClear->setVisible(false);
    cmdSearch = new QPushButton(QStringLiteral("马上搜索"));
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFlat(true);
    cmdSearch->setEnabled(false);

    auto* layout = new QHBoxLayout(picSearch);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(comSelect);
    layout->addWidget(new QLabel(QStringLiteral("每页显示")));
    layout->addWidget(comPerPage);
    layout->addWidget(Label3);
    layout->addStretch();
    layout->addWidget(toolbarSearch);
    layout->addWidget(txtKeyWord);
    layout->addWidget(cmdClear);
    layout->addWidget(cmdSearch);

    comSelect->addItems(LogListQuery::filterTexts());
    comPerPage->addItem(QStringLiteral("显示全部"));
    for (const char* item : kPerPageItems)
        comPerPage->addItem(QString::fromLatin1(item));

    connect(comSelect, &QComboBox::activated, this, &frmLog::comSelect_Click);
    connect(comPerPage, &QComboBox::activated, this, &frmLog::comPerPage_Click);
    connect(txtKeyWord, &QLineEdit::textChanged, this, &frmLog::txtKeyWord_Change);
    connect(cmdSearch, &QPushButton::clicked, this, &frmLog::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmLog::cmdClear_Click);
}

void frmLog::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar1"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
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

    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QWidget* logo = makerLogo();
    logo->setObjectName(QStringLiteral("picLogo"));
    logo->setContentsMargins(0, 0, 12, 0);
    bar->addWidget(logo);
}

void frmLog::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[6] = {200, 8, 140, 140, 8, 100};
    for (int i = 0; i < 6; ++i) {
        m_statusPanels[i] = new QLabel;
        m_statusPanels[i]->setTextFormat(Qt::PlainText); // names of classes, projects, users
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusPanels[i]->setMinimumWidth(widths[i]);
        bar->addWidget(m_statusPanels[i], i == 0 ? 1 : 0);
    }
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
        m_search = new frmLogSearch(this);
    seniorSearchOpened = true;
    bringToFront(m_search);
}
