// The confirmation window: its controls, columns, geometry, keys and ticks.
#include "frmConfirmSupplier.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "ListColumns.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "ToolBarKeys.h"
#include "UserSettings.h"
#include "WindowGeometry.h"
#include "frmAbout.h"
#include "frmConfirmSupplierCondition.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <climits>

namespace {

using Tool = frmConfirmSupplier::ToolCommand;
constexpr ToolCommands::Table<Tool, 9> kToolButtons = {{
    {Tool::View, {"View", "查看", "SUPPLIER", "查看当前供应商的详细信息"}},
    {Tool::Print, {"Print", "打印", "PRINT", "打印当前供应商的信息  Ctrl+P"}},
    {Tool::Condition, {"rndCondition", "条件", "SEARCH", "查看当前供应商的抽签条件"}},
    {Tool::Memo, {"Memo", "备注", "MEMO", "项目备注信息"}},
    {Tool::Mail, {"Mail", "邮箱", "MAIL", "生成邮件地址列表  Ctrl+E"}},
    {Tool::Save, {"Save", "保存", "SAVE", "保存确认信息并关闭  Ctrl+S"}},
    {Tool::Cancel, {"Cancel", "取消", "EXIT", "关闭，不保存  Esc"}},
    {Tool::Select, {"Select", "选中", "OK", "选中所选的供应商"}},
    {Tool::SelectNot, {"Select_Not", "不选", "REMOVE", "不选所选的供应商"}},
}};
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::SelectNot));

} // namespace

frmConfirmSupplier::frmConfirmSupplier(QWidget* owner, const Session& session, const QString& listStyle)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
    , m_session(session)
    , m_listStyle(listStyle)
    , m_place{session.settings().ConfirmLeft, session.settings().ConfirmTop, session.settings().ConfirmWidth,
              session.settings().ConfirmHeight, session.settings().ConfirmWS} {
    setObjectName(QStringLiteral("frmConfirmSupplier"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("供应商确认"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("OK")));
    Help::setTopic(this, 1004);

    lblCaption = new QLabel;
    lblCaption->setTextFormat(Qt::PlainText); // the project's name and number
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont(QStringLiteral("华文中宋"));
    captionFont.setPointSizeF(14.25);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    lblInfo = new QLabel;
    lblInfo->setTextFormat(Qt::PlainText); // the place of evaluation as typed
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    buildToolBar();
    buildList();
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #0A246A; }"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    auto* toolRow = new QHBoxLayout;
    toolRow->setContentsMargins(0, 0, 8, 0);
    toolRow->addWidget(Toolbar1, 1);
    toolRow->addWidget(lbl1);
    toolRow->addSpacing(8);
    toolRow->addWidget(m_logo, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 6, 2, 4);
    layout->setSpacing(4);
    layout->addWidget(lblCaption);
    layout->addWidget(lblInfo);
    layout->addWidget(line);
    layout->addLayout(toolRow);
    layout->addWidget(lstView, 1);
    layout->addWidget(ProgressBar);

    frmShortCut& menus = frmShortCut::instance();
    menus.setHandler(QStringLiteral("m_confirmSupplier(0)"), this, [this] { selectSupplier(0); });
    menus.setHandler(QStringLiteral("m_confirmSupplier(1)"), this, [this] { selectSupplier(1); });
    menus.setHandler(QStringLiteral("m_confirmSupplier(3)"), this,
                     [this] { Toolbar1_ButtonClick(ToolCommand::View); });
    menus.setHandler(QStringLiteral("m_confirmSupplier(4)"), this,
                     [this] { Toolbar1_ButtonClick(ToolCommand::Print); });
    menus.setHandler(QStringLiteral("m_confirmSupplier(5)"), this, [this] { viewCondition(); });

    // The window sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Kept above its owner by the window manager, so that a click on the
    // disabled owner cannot bury it.
    if (owner)
        keepAboveOwner(this, owner);
    Form_Load();
    // The keys start on the list, at its highlighted row, not on the first tab stop (全选).
    lstView->setFocus();
}

void frmConfirmSupplier::buildToolBar() {
    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    ToolBarKeys::reachByTab(Toolbar1);
    m_buttons = ToolCommands::addButtons(Toolbar1, kToolButtons, this,
                                         [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
    // "全选" stands between the closing buttons and the ticking ones.
    chkAll = new QCheckBox(QStringLiteral("全选(&A)"));
    chkAll->setObjectName(QStringLiteral("chkAll"));
    Toolbar1->insertSeparator(m_buttons[ToolCommand::Select]);
    Toolbar1->insertWidget(m_buttons[ToolCommand::Select], chkAll);
    connect(chkAll, &QCheckBox::clicked, this, &frmConfirmSupplier::chkAll_Click);

    lbl1 = new QLabel;
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_logo = makerLogo();
}

void frmConfirmSupplier::buildList() {
    lstView = new ListView;
    lstView->useAsRowList();
    // View, Print and the condition act on the highlighted row and follow it.
    m_highlight = new HighlightedRow(lstView);
    connect(m_highlight, &HighlightedRow::changed, this, &frmConfirmSupplier::onHighlightChanged);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, &frmConfirmSupplier::toggleCurrentTick);
    connect(lstView, &QWidget::customContextMenuRequested, this, &frmConfirmSupplier::showListMenu);
}

void frmConfirmSupplier::Form_Load() {
    applyStoredGeometry(this, m_place);
    try {
        buildColumns();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("供应商确认窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
    // The list looks like the main window's: grid lines and hot tracking.
    lstView->setStyleSheet(m_listStyle);
    enableRowCommands();
}

void frmConfirmSupplier::buildColumns() {
    loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), lstView);
    const int name = lstView->columnOfKey(QStringLiteral("Name"));
    if (name >= 0)
        lstView->header()->resizeSection(name, lstView->columnWidthPixels(name) + twipsToPixels(300));
    // The two columns of the draw stay last, after every position the user can store.
    const QIcon columnIcon = MenuIcons::icon(QStringLiteral("SELCOL"));
    lstView->addColumn(
        {QStringLiteral("reRndTime"), QStringLiteral("是否补抽"), twipsToPixels(2000), 0, INT_MAX - 1});
    lstView->headerItem()->setIcon(lstView->columnCountOfHeaders() - 1, columnIcon);
    lstView->addColumn(
        {QStringLiteral("rndCondition"), QStringLiteral("抽签条件"), twipsToPixels(1500), 1, INT_MAX});
    lstView->headerItem()->setIcon(lstView->columnCountOfHeaders() - 1, columnIcon);
    lstView->arrangeColumnsByTag();
}

void frmConfirmSupplier::closeEvent(QCloseEvent* event) {
    // Unsaved ticks are dropped without asking.
    if (m_viewer)
        m_viewer->close();
    storeWindowGeometry(this, m_place);
    if (m_owner)
        m_owner->setEnabled(true);
    event->accept();
    giveFocusBack(m_owner);
}

QTreeWidgetItem* frmConfirmSupplier::addSupplierRow(const QString& name, qint64 supplierId, qint64 drawnRowId,
                                                    bool confirmed) {
    auto* item = new QTreeWidgetItem(lstView);
    if (m_ticksLocked)
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    else
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(0, name);
    item->setCheckState(0, confirmed ? Qt::Checked : Qt::Unchecked);
    // The picture tells who had confirmed when the list was read; it does not follow the ticks.
    item->setIcon(0, MenuIcons::icon(confirmed ? QStringLiteral("OK") : QStringLiteral("SUPPLIER")));
    item->setData(0, SupplierIdRole, supplierId);
    item->setData(0, DrawnRowRole, drawnRowId);
    return item;
}

qint64 frmConfirmSupplier::stepRowCount() const {
    return lstView->topLevelItemCount();
}

std::optional<qint64> frmConfirmSupplier::stepTo(bool previous) {
    QTreeWidgetItem* item = stepHighlight(lstView, currItem, oldItem, previous);
    if (!item)
        return std::nullopt;
    return item->data(0, Qt::UserRole).toLongLong();
}

void frmConfirmSupplier::selectRow(qint64 row) {
    if (row >= 1 && row <= lstView->topLevelItemCount())
        m_highlight->setPosition(row);
}

void frmConfirmSupplier::onHighlightChanged() {
    currItem = m_highlight->position();
    enableRowCommands();
}

void frmConfirmSupplier::toggleCurrentTick() {
    if (m_ticksLocked)
        return;
    QTreeWidgetItem* item = currItem > 0 ? lstView->topLevelItem(int(currItem - 1)) : nullptr;
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void frmConfirmSupplier::chkAll_Click(bool checked) {
    if (m_ticksLocked)
        return;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    lstView->setFocus();
}

void frmConfirmSupplier::showListMenu(const QPoint& position) {
    // The menu is shared by every confirmation window: tick and untick follow this one.
    frmShortCut& menus = frmShortCut::instance();
    for (const char* name : {"m_confirmSupplier(0)", "m_confirmSupplier(1)"})
        if (QAction* item = menus.item(QString::fromLatin1(name)))
            item->setEnabled(!m_ticksLocked);
    frmShortCut::instance().popup(QStringLiteral("confirmSupplier"),
                                  lstView->viewport()->mapToGlobal(position));
}

bool frmConfirmSupplier::handleKey(QObject* watched, const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (watched == lstView && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            toggleCurrentTick();
            return true;
        }
        return false;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_S:
        Save();
        return true;
    case Qt::Key_A:
        // Selects the rows, ticks nothing.
        if (lstView->selectionMode() != QAbstractItemView::SingleSelection)
            lstView->selectAll();
        return true;
    case Qt::Key_P:
        Toolbar1_ButtonClick(ToolCommand::Print);
        return true;
    case Qt::Key_E:
        Toolbar1_ButtonClick(ToolCommand::Mail);
        return true;
    default:
        return false;
    }
}

bool frmConfirmSupplier::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && handleKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lstView->viewport()) {
        // Any click in the list, on a row or not, sets the row commands by the selection.
        enableRowCommands();
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == m_logo || (watched && watched->parent() == m_logo))) {
        frmAbout::showAbout(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
