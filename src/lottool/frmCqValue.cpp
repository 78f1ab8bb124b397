// The values window: building it, its load, the views and the keys.
#include "frmCqValue.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "Help.h"
#include "LotHistoryStore.h"
#include "LotIcons.h"
#include "LotLevels.h"
#include "LotValueList.h"
#include "LotWindowParts.h"
#include "frmShortCut.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using LotWindowParts::pixels;

namespace {

using Tool = frmCqValue::ToolCommand;
constexpr ToolCommands::Table<Tool, 7> kToolButtons = {{
    {Tool::Add, {"Add", "增 加", "ADD", "增加签 [Ctrl+A]"}},
    {Tool::Edit, {"Edit", "修 改", "EDIT", "修改签 [Crtl+E]"}},
    {Tool::Remove, {"Remove", "删 除", "REMOVE", "删除当前选择的签 [Delete]"}},
    {Tool::CQ, {"CQ", "抽 签", "CQ2", "从签中进行随机抽取 [F5]"}},
    {Tool::History, {"History", "历 史", "CQHISTORY", "该自定义抽签的抽取历史 [Ctrl+H]"}},
    {Tool::View, {"View", "查 看", "VIEW1", "选择查看方式"}},
    {Tool::Exit, {"Exit", "关 闭", "EXIT", "关闭本窗口 [ESC]"}},
}};
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::Exit));

} // namespace

frmCqValue::frmCqValue(const Session& session, const QString& drawName, int icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_draw(drawName)
    , m_icon(icon) {
    setObjectName(QStringLiteral("frmCqValue"));
    setWindowTitle(QStringLiteral("自定义抽签"));
    Help::setTopic(this, 906);
    setWindowIcon(QIcon(LotIcons::small(icon)));
    lblCQ = LotWindowParts::heading(drawName);
    lblCQ->setObjectName(QStringLiteral("lblCQ"));
    buildToolBar();
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    lstView = new LotValueList;
    lstView->setObjectName(QStringLiteral("lstView"));
    for (QAbstractItemView* view : lstView->views()) {
        view->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& position) {
            frmShortCut::instance().popup(QStringLiteral("CqValue"), view->viewport()->mapToGlobal(position));
        });
    }
    connect(lstView, &LotValueList::currentChanged, this, &frmCqValue::enableCommands);
    connect(lstView, &LotValueList::activated, this, [this] {
        if (m_buttons[ToolCommand::Edit]->isEnabled())
            editCqValue();
    });
    QStatusBar* status = LotWindowParts::statusBar(&m_count);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 0);
    layout->setSpacing(2);
    layout->addWidget(lblCQ);
    layout->addWidget(Toolbar1);
    layout->addWidget(lstView, 1);
    layout->addWidget(status);
    resize(pixels(9240), pixels(6300));
    connectPopupMenu();
}

void frmCqValue::showModalOver(QWidget* owner, const Session& session, const QString& listStyle,
                               const QString& drawName, int icon) {
    frmCqValue window(session, drawName, icon, owner);
    window.loadWindow(listStyle);
    // The keys start on the list, not on the toolbar above it.
    window.lstView->setFocus();
    window.exec();
}

void frmCqValue::buildToolBar() {
    Toolbar1 = LotWindowParts::toolBar();
    m_buttons = ToolCommands::addButtons(Toolbar1, kToolButtons, this,
                                         [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
    auto* menu = new QMenu(this);
    const struct {
        const char* key;
        const char* caption;
    } entries[] = {{"V1", "大图标(&I)"}, {"V2", "小图标(&S)"}, {"V3", "列表"}, {"V4", "详细信息(&D)"}};
    for (const auto& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
        m_views.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { chooseView(key); });
    }
    QAction* view = m_buttons[ToolCommand::View];
    view->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(view)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void frmCqValue::connectPopupMenu() {
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_CqValue(0)"), this, [this] { addCqValue(); });
    shortCut.setHandler(QStringLiteral("m_CqValue(1)"), this, [this] { editCqValue(); });
    shortCut.setHandler(QStringLiteral("m_CqValue(2)"), this,
                        [this] { Toolbar1_ButtonClick(ToolCommand::Remove); });
    shortCut.setHandler(QStringLiteral("m_CqValue(4)"), this,
                        [this] { Toolbar1_ButtonClick(ToolCommand::CQ); });
    shortCut.setHandler(QStringLiteral("m_CqValue(5)"), this,
                        [this] { Toolbar1_ButtonClick(ToolCommand::History); });
}

void frmCqValue::loadWindow(const QString& listStyle) {
    m_listStyle = listStyle;
    for (QAbstractItemView* view : lstView->views())
        view->setStyleSheet(listStyle);
    int view = 3;
    try {
        view = LotHistoryStore::valueView(m_session.db(), m_session.userName());
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--装载"));
    }
    chooseView(QStringLiteral("V%1").arg(view + 1));
    refill(QString(), 0);
}

void frmCqValue::chooseView(const QString& key) {
    QAction* entry = m_views.value(key);
    if (!entry)
        return;
    for (QAction* other : std::as_const(m_views))
        other->setEnabled(other != entry);
    const int view = key.mid(1).toInt() - 1;
    lstView->setView(view);
    try {
        LotHistoryStore::storeValueView(m_session.db(), m_session.userName(), view);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--查看方式"));
    }
}

void frmCqValue::enableCommands() {
    const LotCommands allowed =
        LotLevels::valueCommands(m_session.userLevel(), !lstView->currentValue().isEmpty());
    const bool hasValues = lstView->rowCount() > 0;
    m_buttons[ToolCommand::Add]->setEnabled(allowed.add);
    m_buttons[ToolCommand::Edit]->setEnabled(allowed.edit);
    m_buttons[ToolCommand::Remove]->setEnabled(allowed.remove);
    // Drawing needs values, not a highlighted one.
    m_buttons[ToolCommand::CQ]->setEnabled(hasValues);
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.item(QStringLiteral("m_CqValue(0)"))->setEnabled(allowed.add);
    shortCut.item(QStringLiteral("m_CqValue(1)"))->setEnabled(allowed.edit);
    shortCut.item(QStringLiteral("m_CqValue(2)"))->setEnabled(allowed.remove);
    shortCut.item(QStringLiteral("m_CqValue(4)"))->setEnabled(hasValues);
    shortCut.item(QStringLiteral("m_CqValue(5)"))->setEnabled(true);
}

QString frmCqValue::countText() const {
    return m_count->text();
}

bool frmCqValue::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        lstView->views().contains(qobject_cast<QAbstractItemView*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        std::optional<ToolCommand> button;
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
            button = ToolCommand::Remove;
        else if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier)
            button = ToolCommand::CQ;
        else if (ctrl && key->key() == Qt::Key_E)
            button = ToolCommand::Edit;
        else if (ctrl && key->key() == Qt::Key_A)
            button = ToolCommand::Add;
        else if (ctrl && key->key() == Qt::Key_H)
            button = ToolCommand::History;
        if (button) {
            if (m_buttons[*button]->isEnabled())
                Toolbar1_ButtonClick(*button);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
