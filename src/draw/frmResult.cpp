// The result window: building its controls, the toolbar, the keys and the list.
#include "frmResult.h"

#include "ColumnLimit.h"
#include "ControlName.h"
#include "Help.h"
#include "ListView.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "RecentValues.h"
#include "SettingsPages.h"
#include "TabLeavingDateEdit.h"
#include "ToolBarKeys.h"
#include "ToolCommands.h"
#include "WindowRules.h"
#include "frmAbout.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that window,
// so instance() returns the most recently constructed window that still exists, or null.
frmResult* g_instance = nullptr;

using Tool = frmResult::ToolCommand;
// One row per toolbar command, keyed by the enum value. buildToolBar hands this table to
// ToolCommands::addButtons and indexes the returned actions by the same enum.
constexpr ToolCommands::Table<Tool, 4> kToolButtons = {{
    {Tool::View, {"View", "查看", "SUPPLIER", "查看当前选中供应商的详细信息"}},
    {Tool::Save, {"Save", "保存", "SAVE", "保存抽签信息 Ctrl+S"}},
    {Tool::Exit, {"Exit", "取消", "EXIT", "退出，不保存  ESC"}},
    {Tool::Condition, {"Condition", "条件", "SEARCH", "查看抽签条件"}},
}};
// The build fails if ToolCommands::coversInOrder rejects the table up to Tool::Condition, so the
// table and the enum must change together.
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::Condition));

// These placeholders fill the title and number boxes while they are blank. applyPlaceholder
// compares the trimmed text with these exact strings.
const QString kTitlePlaceholder = QStringLiteral("项目名称");
const QString kNumberPlaceholder = QStringLiteral("项目编号");

// Design sizes are in twips; 15 twips make one pixel.
constexpr int pixels(int twips) {
    // Adding 7 before the integer division rounds to the nearest pixel. For example, 285 twips
    // gives 292 / 15 = 19, and 270 twips gives 277 / 15 = 18.
    return (twips + 7) / 15;
}

// Captions for fields 1 to 12 are stored at indexes 0 to 11, so buildDetails reads
// kFieldCaptions[i - 1].
const char* const kFieldCaptions[] = {"字段一", "字段二", "字段三", "字段四", "字段五",   "字段六",
                                      "字段七", "字段八", "字段九", "字段十", "字段十一", "字段十二"};

// A box of the project's `column`.
QLineEdit* projectBox(const QString& text, const QString& column, const QFont& font, const QString& tip) {
    auto* box = new QLineEdit(text);
    ColumnLimit::limit(box, QStringLiteral("Project"), column);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(font);
    box->setToolTip(tip);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #BADCF3; color: #003D73; }"));
    return box;
}

} // namespace

// Builds the controls, names them, lays them out, starts the timers, registers the popup handlers
// and finally calls Form_Load. The build steps must come first, because naming, layout and loading
// all read the member pointers they set.
frmResult::frmResult(QWidget* owner, const Session& session, const QString& listStyle, DrawMode mode)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMaximizeButtonHint)
    , m_session(session)
    , m_listStyle(listStyle)
    , m_mode(mode) {
    g_instance = this;
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("随机抽签"));
    Help::setTopic(this, 904);

    // Order matters: buildToolBar creates m_logo, which the top layout below places. Every member
    // pointer used further down is set by one of these five calls.
    buildToolBar();
    buildHeader();
    buildDetails();
    buildList();
    buildStatusBar();
    // The keys start on the title, not on the toolbar above it.
    txtTitle->setFocus();
    nameControls({{Toolbar1, "Toolbar1"},
                  {chkTime, "chkTime"},
                  {DTDate, "DTDate"},
                  {DTTime, "DTTime"},
                  {chkAddr, "chkAddr"},
                  {cmdSet, "cmdSet"},
                  {comAddr, "comAddr"},
                  {lblShowDetail, "lblShowDetail"},
                  {StatusBar1, "StatusBar1"}});
    // lblField, txtF and comF hold their controls at indexes 1 to 12; index 0 stays null.
    nameControlArray(lblField, "lblField");
    nameControlArray(txtF, "txtF");
    nameControlArray(comF, "comF");

    auto* content = new QVBoxLayout;
    content->setContentsMargins(4, 4, 8, 4);
    content->setSpacing(4);
    content->addWidget(txtTitle);
    content->addWidget(txtPrjNo);
    auto* evaluation = new QHBoxLayout;
    evaluation->setSpacing(6);
    evaluation->addWidget(chkTime);
    evaluation->addWidget(DTDate);
    evaluation->addWidget(DTTime);
    evaluation->addSpacing(20);
    evaluation->addWidget(chkAddr);
    evaluation->addWidget(cmdSet);
    // Only the place box gets stretch in this row, so it widens with the window while the check
    // boxes, date and time keep their size.
    evaluation->addWidget(comAddr, 1);
    content->addLayout(evaluation);
    content->addWidget(lblShowDetail, 0, Qt::AlignLeft);
    content->addWidget(fmeDetail);
    // Stretch factor 1 gives the list all extra height while it is shown.
    content->addWidget(lstView, 1);
    // Takes the spare height only while the list is hidden (a project edit).
    content->addStretch(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 8, 0);
    top->addWidget(Toolbar1);
    top->addStretch();
    top->addWidget(m_logo, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    // The content takes all spare height between the toolbar row and the status bar.
    layout->addLayout(content, 1);
    layout->addWidget(StatusBar1);
    // pixels(11490) = 11497 / 15 = 766 and pixels(7620) = 7627 / 15 = 508, so the window opens at
    // 766 by 508 pixels.
    resize(pixels(11490), pixels(7620));

    // tmrRead is single-shot at 500 ms. Form_Load and lblField_Click start it, and tmrRead_Timer
    // fills the remembered-value lists half a second later. Starting it again while it runs
    // restarts the countdown.
    tmrRead.setObjectName(QStringLiteral("tmrRead"));
    tmrRead.setSingleShot(true);
    tmrRead.setInterval(500);
    connect(&tmrRead, &QTimer::timeout, this, &frmResult::tmrRead_Timer);
    // Ticks every second, while the time panel shows only hours and minutes. A new minute
    // therefore appears within a second of its start.
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &frmResult::updateClockPanels);
    m_clockTimer.start();

    // The Result popup's entries m_Result(0), m_Result(2) and m_Result(3) run View, Save and
    // reject, the same actions as the toolbar and the keys.
    frmShortCut& menus = frmShortCut::instance();
    menus.setHandler(QStringLiteral("m_Result(0)"), this,
                     [this] { Toolbar1_ButtonClick(ToolCommand::View); });
    menus.setHandler(QStringLiteral("m_Result(2)"), this, [this] { Save(); });
    menus.setHandler(QStringLiteral("m_Result(3)"), this, [this] { reject(); });

    // The window sees every key first, before the rules for buttons: Enter saves
    // from any control, the lists and the small buttons included.
    WindowRules::previewEvents(this);

    // Runs last, because it uses the list, the status bar, the View and Condition actions and
    // tmrRead, all set up above.
    Form_Load();
}

// Clears the shared pointer only if no newer window has replaced it.
frmResult::~frmResult() {
    if (g_instance == this)
        g_instance = nullptr;
}

frmResult* frmResult::instance() {
    return g_instance;
}

void frmResult::buildToolBar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    ToolBarKeys::reachByTab(Toolbar1);
    // The returned actions are indexed by ToolCommand. View and Condition are kept so that
    // Form_Load can hide them for a project edit.
    const auto buttons = ToolCommands::addButtons(
        Toolbar1, kToolButtons, this, [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
    m_viewButton = buttons[ToolCommand::View];
    m_conditionButton = buttons[ToolCommand::Condition];

    // The constructor places the logo in the top row. eventFilter answers a double-click on the
    // logo, or on one of its direct children, with the About box.
    m_logo = makerLogo();
}

void frmResult::buildHeader() {
    QFont titleFont(QStringLiteral("华文中宋"), 12);
    titleFont.setBold(true);
    txtTitle =
        projectBox(kTitlePlaceholder, QStringLiteral("Name"), titleFont, QStringLiteral("填写项目名称"));
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    // Minimum heights use design sizes: pixels(360) = 24 pixels for the title and pixels(300) = 20
    // for the number.
    txtTitle->setMinimumHeight(pixels(360));
    txtPrjNo = projectBox(kNumberPlaceholder, QStringLiteral("prjNo"), QFont(QStringLiteral("宋体"), 12),
                          QStringLiteral("项目编号，请使用字母或数字"));
    txtPrjNo->setObjectName(QStringLiteral("txtPrjNo"));
    txtPrjNo->setMinimumHeight(pixels(300));

    chkTime = new QCheckBox(QStringLiteral("评标时间(&T)"));
    chkTime->setChecked(true);
    chkTime->setToolTip(QStringLiteral("选中，生成报表时包含评标时间"));
    DTDate = new TabLeavingDateEdit;
    DTDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTDate->setCalendarPopup(true);
    DTDate->setMinimumWidth(pixels(1395));
    // The time starts at 10:00:00. Form_Load later sets the date to the current day.
    DTTime = new TabLeavingTimeEdit(QTime(10, 0, 0));
    DTTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DTTime->setMinimumWidth(pixels(1395));

    chkAddr = new QCheckBox(QStringLiteral("评标地点(&A)"));
    chkAddr->setChecked(true);
    chkAddr->setToolTip(QStringLiteral("选中，生成报表时包含评标地点"));
    cmdSet = new QPushButton;
    cmdSet->setFlat(true);
    cmdSet->setAutoDefault(false);
    cmdSet->setIcon(MenuIcons::icon(QStringLiteral("SET")));
    // pixels(285) = 19, so the flat settings button is fixed at 23 by 23 pixels.
    cmdSet->setFixedSize(pixels(285) + 4, pixels(285) + 4);
    // Disabled when the settings pages are unavailable. cmdSet_Click checks again before opening
    // them.
    cmdSet->setEnabled(SettingsPages::available());
    connect(cmdSet, &QPushButton::clicked, this, &frmResult::cmdSet_Click);
    comAddr = new QComboBox;
    comAddr->setEditable(true);
    // With NoInsert, typed text stays in the edit field and is not added to the drop-down list.
    comAddr->setInsertPolicy(QComboBox::NoInsert);
    comAddr->setToolTip(QStringLiteral("评标地点"));
    ColumnLimit::limit(comAddr, QStringLiteral("Project"), QStringLiteral("Address"));
    comAddr->setMinimumWidth(pixels(1545));

    // applyDetailState sets the text. A left-button release on this label toggles the details
    // through eventFilter.
    lblShowDetail = new QLabel;
    QFont bold = lblShowDetail->font();
    bold.setBold(true);
    lblShowDetail->setFont(bold);
    lblShowDetail->setStyleSheet(QStringLiteral("color: #000080"));
    lblShowDetail->setCursor(Qt::PointingHandCursor);
}

void frmResult::buildDetails() {
    fmeDetail = new QWidget;
    fmeDetail->setObjectName(QStringLiteral("fmeDetail"));
    auto* grid = new QGridLayout(fmeDetail);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const bool settings = SettingsPages::available();
    for (int i = 1; i <= 12; ++i) {
        // Field i goes to row (i - 1) / 3, label column ((i - 1) % 3) * 2, and box column one
        // further. Field 5, for example, lands in row 1 with its label in column 2 and its box in
        // column 3.
        const int row = (i - 1) / 3;
        const int column = ((i - 1) % 3) * 2;
        QLabel* label = new QLabel(QString::fromUtf8(kFieldCaptions[i - 1]));
        label->setTextFormat(Qt::PlainText); // the labels the office named
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(60);
        // The pointing cursor appears only when a click can open the settings, matching the check
        // in lblField_Click.
        if (settings)
            label->setCursor(Qt::PointingHandCursor);
        const QString field = QStringLiteral("P_Field%1").arg(i);
        auto* text = new QLineEdit;
        ColumnLimit::limit(text, QStringLiteral("Project"), field);
        text->setMinimumWidth(pixels(2025));
        auto* list = new QComboBox;
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setMinimumWidth(pixels(2025));
        // The combo shares the text box's grid cell and starts hidden.
        list->hide();
        grid->addWidget(label, row, column);
        grid->addWidget(text, row, column + 1);
        grid->addWidget(list, row, column + 1);
        lblField[size_t(i)] = label;
        txtF[size_t(i)] = text;
        comF[size_t(i)] = list;
        mirrorTextAndList(text, list);
    }
    // Stretch goes to the box columns 1, 3 and 5, so the labels keep their width and the boxes
    // share extra width equally.
    for (int column = 1; column < 6; column += 2)
        grid->setColumnStretch(column, 1);
}

void frmResult::buildList() {
    lstView = new ListView;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstView->header()->setSectionsMovable(false);
    struct Column {
        const char* key;
        const char* caption;
        int twips;
        int alignment;
    };
    // The order of this array fixes the column indexes that addSupplierRow fills by number: 0
    // name, 1 founding date, 2 capital, 3 to 8 the rest. Widths are twips, converted by pixels;
    // the alignment codes are turned into Qt alignment later.
    const Column columns[] = {{"Name", "供应商名称", 3000, 0},      {"foundDate", "成立日期", 1200, 2},
                              {"Money", "注册资金", 1600, 1},       {"copProperty", "企业性质", 1600, 0},
                              {"Tel1", "公司电话", 1600, 0},        {"Fax1", "公司传真", 1600, 0},
                              {"contactPerson", "联系人", 1000, 0}, {"Tel2", "联系人电话", 1440, 0},
                              {"Mobile", "联系人手机", 1440, 0}};
    for (const Column& column : columns)
        lstView->addColumn({QString::fromLatin1(column.key), QString::fromUtf8(column.caption),
                            pixels(column.twips), column.alignment, 0});
    // Keeps currItem in step with the current row.
    connect(lstView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { lstView_CurrentChanged(item); });
    // A double-click on a row acts like the toolbar's View.
    connect(lstView, &QTreeWidget::itemDoubleClicked, this,
            [this] { Toolbar1_ButtonClick(ToolCommand::View); });
    connect(lstView, &QWidget::customContextMenuRequested, this, &frmResult::showListMenu);
}

void frmResult::buildStatusBar() {
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(true);
    m_countPanel = new QLabel;
    m_datePanel = new QLabel;
    m_datePanel->setToolTip(QStringLiteral("当前日期"));
    m_timePanel = new QLabel;
    m_timePanel->setToolTip(QStringLiteral("当前时间"));
    // The count panel takes the spare width. Date and time sit permanently at the right.
    StatusBar1->addWidget(m_countPanel, 1);
    StatusBar1->addPermanentWidget(m_datePanel);
    StatusBar1->addPermanentWidget(m_timePanel);
}

void frmResult::Toolbar1_ButtonClick(ToolCommand command) {
    switch (command) {
    case ToolCommand::View: {
        // currItem counts from 1, with 0 meaning no row, so row currItem - 1 is fetched. A null
        // item from either case gets the warning.
        QTreeWidgetItem* item = currItem > 0 ? lstView->topLevelItem(int(currItem - 1)) : nullptr;
        if (!item) {
            MessageBox::show(QStringLiteral("请先选中一个供应商。"), QMessageBox::Ok,
                             MessageBox::Icon::Warning);
            return;
        }
        // Sends the supplier ID that addSupplierRow stored in column 0 under Qt::UserRole.
        emit viewSupplierRequested(item->data(0, Qt::UserRole).toLongLong());
        return;
    }
    case ToolCommand::Save:
        Save();
        return;
    case ToolCommand::Exit:
        reject();
        return;
    case ToolCommand::Condition:
        // With no conditions set, as in a project edit, the box shows an empty text.
        MessageBox::show(m_conditions ? m_conditions->storedText() : QString(), QMessageBox::Ok,
                         MessageBox::Icon::None, QStringLiteral("抽签条件"));
        return;
    }
}

void frmResult::lstView_CurrentChanged(QTreeWidgetItem* item) {
    // Converts to a 1-based row number: the first row gives 1, and a null item gives 0.
    currItem = item ? lstView->indexOfTopLevelItem(item) + 1 : 0;
}

void frmResult::showListMenu(const QPoint& position) {
    // The click point is mapped from the list's viewport to screen coordinates.
    frmShortCut::instance().popup(QStringLiteral("Result"), lstView->viewport()->mapToGlobal(position));
}

bool frmResult::handleWindowKey(const QKeyEvent* key) {
    // The keypad flag is masked out so that the keypad's Enter counts like Return. Enter with
    // Shift or Ctrl is not handled here. The function returns true when it used the key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        Save();
        return true;
    }
    if (key->key() == Qt::Key_S && modifiers == Qt::ControlModifier) {
        Save();
        return true;
    }
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        reject();
        return true;
    }
    return false;
}

void frmResult::applyPlaceholder(QLineEdit* box, const QString& placeholder, bool focusIn) {
    // Focus-in clears only the untouched placeholder. Focus-out restores it only if the box is
    // blank, where text of spaces counts as blank.
    if (focusIn && box->text().trimmed() == placeholder)
        box->clear();
    else if (!focusIn && box->text().trimmed().isEmpty())
        box->setText(placeholder);
}

bool frmResult::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys of widgets inside this window are taken. Keys of widgets whose top-level
        // window is another one pass on unchanged.
        if (widget && widget->window() == this && handleWindowKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool focusIn = event->type() == QEvent::FocusIn;
        if (watched == txtTitle)
            applyPlaceholder(txtTitle, kTitlePlaceholder, focusIn);
        else if (watched == txtPrjNo)
            applyPlaceholder(txtPrjNo, kNumberPlaceholder, focusIn);
        break;
    }
    case QEvent::MouseButtonRelease:
        // Only left-button releases count as clicks on the detail label and the field labels;
        // other buttons pass on.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (watched == lblShowDetail) {
            lblShowDetail_Click();
            return true;
        }
        // Any of the twelve labels opens the same settings page. Index 0 is skipped because it is
        // null.
        for (int i = 1; i <= 12; ++i) {
            if (watched == lblField[size_t(i)]) {
                lblField_Click();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        // Children of the logo count too, so a double-click on its inner parts also opens About.
        if (watched == m_logo || (watched && watched->parent() == m_logo)) {
            frmAbout::showAbout(this);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
