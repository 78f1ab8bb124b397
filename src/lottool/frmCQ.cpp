// The named-draws window: building it, the list and its keys.
#include "frmCQ.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "LotDrawStore.h"
#include "LotIcons.h"
#include "LotLevels.h"
#include "LotWindowParts.h"
#include "MakerLogo.h"
#include "frmShortCut.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using LotWindowParts::pixels;

QString frmCQ::currName;

namespace {

using Tool = frmCQ::ToolCommand;
constexpr ToolCommands::Table<Tool, 5> kToolButtons = {{
    {Tool::Add, {"Add", "增 加", "ADD", "增加一个新的自定义抽签 [Ctrl+A]"}},
    {Tool::Edit, {"Edit", "修 改", "EDIT", "修改自定义抽签的名称 [Ctrl+E]"}},
    {Tool::Remove, {"Remove", "删 除", "REMOVE", "删除当前的自定义抽签 [Delete]"}},
    {Tool::Open, {"Open", "打开", "OPEN", "打开该自定义抽签的详细情况 [鼠标双击]"}},
    {Tool::Exit, {"Exit", "关 闭", "EXIT", "关闭本窗口 [ESC]"}},
}};
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::Exit));

constexpr int kSortRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;

} // namespace

frmCQ::frmCQ(const Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmCQ"));
    setWindowTitle(QStringLiteral("抽签小工具"));
    Help::setTopic(this, 905);
    setWindowIcon(LotIcons::icon(1));
    buildToolBar();
    buildList();
    QStatusBar* status = LotWindowParts::statusBar(&m_count);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(Toolbar1);
    top->addStretch();
    top->addWidget(makerLogo(), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(lstView, 1);
    layout->addWidget(status);
    resize(pixels(9930), pixels(7110));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    connectPopupMenu();
}

void frmCQ::showModalOver(QWidget* owner, const Session& session, const QString& listStyle) {
    frmCQ window(session, owner);
    window.m_listStyle = listStyle;
    window.lstView->setStyleSheet(listStyle);
    window.showList();
    // The keys start on the list, not on the toolbar above it.
    window.lstView->setFocus();
    window.exec();
}

void frmCQ::buildToolBar() {
    Toolbar1 = LotWindowParts::toolBar();
    m_buttons = ToolCommands::addButtons(Toolbar1, kToolButtons, this,
                                         [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
}

void frmCQ::buildList() {
    lstView = new QListWidget;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setViewMode(QListView::IconMode);
    lstView->setIconSize(QSize(48, 48));
    lstView->setGridSize(QSize(100, 84));
    lstView->setMovement(QListView::Static);
    lstView->setResizeMode(QListView::Adjust);
    lstView->setWordWrap(true);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstView->installEventFilter(this);
    // The open draw is the highlighted one; the commands follow it.
    connect(new HighlightedRow(lstView), &HighlightedRow::changed, this, [this] {
        if (QListWidgetItem* item = currentRow())
            currName = item->text();
        enableCommands();
    });
    connect(lstView, &QListWidget::itemDoubleClicked, this, [this] { openCQ(); });
    connect(lstView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        frmShortCut::instance().popup(QStringLiteral("CQ"), lstView->viewport()->mapToGlobal(position));
    });
}

void frmCQ::connectPopupMenu() {
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_CQ(0)"), this, [this] { addCQ(); });
    shortCut.setHandler(QStringLiteral("m_CQ(1)"), this, [this] { editCQ(); });
    shortCut.setHandler(QStringLiteral("m_CQ(2)"), this,
                        [this] { Toolbar1_ButtonClick(ToolCommand::Remove); });
}

void frmCQ::Toolbar1_ButtonClick(ToolCommand command) {
    switch (command) {
    case ToolCommand::Add:
        addCQ();
        return;
    case ToolCommand::Edit:
        editCQ();
        return;
    case ToolCommand::Remove:
        removeCQ();
        return;
    case ToolCommand::Open:
        openCQ();
        return;
    case ToolCommand::Exit:
        close();
        return;
    }
}

void frmCQ::showList() {
    try {
        refill(currName);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--showlist"));
    }
}

void frmCQ::refill(const QString& name, int fallbackRow) {
    const QList<LotDraw> draws = LotDrawStore::draws(m_session.db());
    lstView->clear();
    QListWidgetItem* current = nullptr;
    for (const LotDraw& draw : draws) {
        auto* item = new QListWidgetItem(LotIcons::icon(draw.icon), draw.name, lstView);
        item->setData(kSortRole, draw.sort);
        item->setData(kIconRole, draw.icon);
        item->setToolTip(QStringLiteral("排序：%1").arg(draw.sort, 4, 10, QLatin1Char('0')));
        if (!name.isEmpty() && draw.name.compare(name, Qt::CaseInsensitive) == 0)
            current = item;
    }
    m_count->setText(QStringLiteral("共%1个自定义抽签").arg(draws.size()));
    if (!current && lstView->count() > 0)
        current = lstView->item(std::min(fallbackRow, lstView->count() - 1));
    HighlightedRow::highlight(lstView, current);
    currName = current ? current->text() : QString();
    enableCommands();
}

QListWidgetItem* frmCQ::currentRow() const {
    return HighlightedRow::item(lstView);
}

void frmCQ::enableCommands() {
    const LotCommands allowed = LotLevels::drawCommands(m_session.userLevel(), currentRow() != nullptr);
    m_buttons[ToolCommand::Add]->setEnabled(allowed.add);
    m_buttons[ToolCommand::Edit]->setEnabled(allowed.edit);
    m_buttons[ToolCommand::Remove]->setEnabled(allowed.remove);
    m_buttons[ToolCommand::Open]->setEnabled(allowed.open);
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.item(QStringLiteral("m_CQ(0)"))->setEnabled(allowed.add);
    shortCut.item(QStringLiteral("m_CQ(1)"))->setEnabled(allowed.edit);
    shortCut.item(QStringLiteral("m_CQ(2)"))->setEnabled(allowed.remove);
}

QStringList frmCQ::listedNames() const {
    QStringList names;
    for (int row = 0; row < lstView->count(); ++row)
        names.append(lstView->item(row)->text());
    return names;
}

QString frmCQ::countText() const {
    return m_count->text();
}

bool frmCQ::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        const auto runIfEnabled = [this](ToolCommand button, auto command) {
            if (m_buttons[button]->isEnabled())
                command();
            return true;
        };
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openCQ();
            return true;
        case Qt::Key_Delete:
            return runIfEnabled(ToolCommand::Remove, [this] { removeCQ(); });
        case Qt::Key_E:
            if (ctrl)
                return runIfEnabled(ToolCommand::Edit, [this] { editCQ(); });
            break;
        case Qt::Key_A:
            if (ctrl)
                return runIfEnabled(ToolCommand::Add, [this] { addCQ(); });
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
