// The remembered value lists page of the settings window.
#include "RememberedValuesPage.h"

#include "ChineseText.h"
#include "HighlightedRow.h"
#include "InputDialogs.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "RememberedValueStore.h"
#include "SettingsPageSupport.h"
#include "ToolBarKeys.h"
#include "frmShortCut.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* const basicKeys[] = {"Address", "copProperty", "copoPersonDuty", "contactPersonDuty"};
constexpr int basicByteLimit = 100;

void reportBasicError(const Session& session, const std::exception& error) {
    SettingsPageSupport::report(session, error, QStringLiteral("参数设置--基础数据"));
}

} // namespace

RememberedValuesPage::RememberedValuesPage(const Session& session, bool allowed)
    : m_session(session)
    , m_allowed(allowed) {
    ToolbarBasic = new QToolBar;
    ToolbarBasic->setObjectName(QStringLiteral("ToolbarBasic"));
    ToolbarBasic->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBarKeys::reachByTab(ToolbarBasic);
    const QList<QAction*> actions =
        MenuIcons::addToolButtons(ToolbarBasic, {{"Add", "增加 ", "ADD", "增加 Ctrl+A"},
                                                 {"Edit", "修改 ", "EDIT", "修改 Ctrl+M"},
                                                 {"Remove", "删除 ", "REMOVE", "删除... Delete"}});
    connect(actions.at(0), &QAction::triggered, this, &RememberedValuesPage::addBasic);
    m_editButton = actions.at(1);
    m_removeButton = actions.at(2);
    connect(m_editButton, &QAction::triggered, this, &RememberedValuesPage::modiBasic);
    connect(m_removeButton, &QAction::triggered, this, &RememberedValuesPage::removeBasic);

    lstBasic = new QTreeWidget;
    lstBasic->setObjectName(QStringLiteral("lstBasic"));
    lstBasic->setColumnCount(1);
    lstBasic->setRootIsDecorated(false);
    lstBasic->setToolTip(QStringLiteral("鼠标右键弹出功能菜单"));
    lstBasic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBasic->setContextMenuPolicy(Qt::CustomContextMenu);
    lstBasic->installEventFilter(this);
    connect(lstBasic, &QTreeWidget::itemDoubleClicked, this, [this] { modiBasic(); });
    connect(new HighlightedRow(lstBasic), &HighlightedRow::changed, this,
            &RememberedValuesPage::updateBasicCommands);
    connect(lstBasic, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        frmShortCut::instance().popup(QStringLiteral("setBasic"),
                                      lstBasic->viewport()->mapToGlobal(position));
    });

    TabBasic = new QTabBar;
    TabBasic->setObjectName(QStringLiteral("TabBasic"));
    TabBasic->setExpanding(false);
    TabBasic->setUsesScrollButtons(true);
    // Its arrows are for the mouse: the keys move between its tabs with Left and Right.
    for (QToolButton* arrow : TabBasic->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    for (const char* caption : {"评标地点", "企业性质", "法人职务", "联系人职务"})
        TabBasic->addTab(QString::fromUtf8(caption));
    for (int n = 1; n <= 12; ++n)
        TabBasic->addTab(QString());
    connect(TabBasic, &QTabBar::currentChanged, this, [this] {
        if (m_loaded)
            TabBasic_Click();
    });

    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_setBasic(0)"), this, [this] { addBasic(); });
    shortCut.setHandler(QStringLiteral("m_setBasic(1)"), this, [this] { modiBasic(); });
    shortCut.setHandler(QStringLiteral("m_setBasic(2)"), this, [this] { removeBasic(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolbarBasic);
    layout->addWidget(lstBasic);
    layout->addWidget(TabBasic);
}

void RememberedValuesPage::showProjectFieldNames(const std::array<QString, 12>& names) {
    for (int n = 1; n <= 12; ++n)
        TabBasic->setTabText(n + 3, names[size_t(n - 1)]);
}

void RememberedValuesPage::showFirstList() {
    m_loaded = true;
    TabBasic->setCurrentIndex(0);
    TabBasic_Click();
}

QString RememberedValuesPage::basicCaption() const {
    return TabBasic->tabText(TabBasic->currentIndex());
}

void RememberedValuesPage::TabBasic_Click() {
    const int tab = TabBasic->currentIndex() + 1;
    m_currField =
        tab <= 4 ? QString::fromLatin1(basicKeys[tab - 1]) : QStringLiteral("P_Field%1").arg(tab - 4);
    try {
        showBasic(m_currField);
    } catch (const std::exception& error) {
        reportBasicError(m_session, error);
    }
}

void RememberedValuesPage::showBasic(const QString& key) {
    lstBasic->clear();
    lstBasic->setHeaderLabels({QStringLiteral("基础数据（") + basicCaption() + QStringLiteral("）")});
    const QIcon icon = MenuIcons::icon(QStringLiteral("BASIC"));
    for (const RememberedValueStore::Value& value : RememberedValueStore::values(m_session.db(), key)) {
        auto* row = new QTreeWidgetItem(lstBasic, {value.name});
        row->setIcon(0, icon);
        row->setData(0, Qt::UserRole, value.id);
    }
    HighlightedRow::highlight(lstBasic, lstBasic->topLevelItem(0));
    updateBasicCommands();
}

// Changing and removing need the highlighted value.
void RememberedValuesPage::updateBasicCommands() {
    SettingsPageSupport::enableRowCommands(m_editButton, m_removeButton, QStringLiteral("m_setBasic"),
                                           HighlightedRow::item(lstBasic) != nullptr);
}

bool RememberedValuesPage::askBasicValue(const QString& prompt, const QString& title, QString& value) {
    if (!frmInput::InputData(prompt, title, value, 1, 1204, 100))
        return false;
    value = value.trimmed();
    if (value.isEmpty())
        return false;
    if (ChineseText::byteLength(value) > basicByteLimit) {
        MessageBox::warning(
            QStringLiteral("最多为%1字节(%2个汉字内)！").arg(basicByteLimit).arg(basicByteLimit / 2),
            QStringLiteral("警告"));
        return false;
    }
    return true;
}

void RememberedValuesPage::addBasic() {
    if (!m_allowed)
        return;
    QString value;
    const QString caption = basicCaption();
    if (!askBasicValue(QStringLiteral("请输入") + caption + QStringLiteral("(&N):"),
                       QStringLiteral("增加") + caption, value))
        return;
    try {
        RememberedValueStore::add(m_session.db(), m_currField, value);
        showBasic(m_currField);
    } catch (const std::exception& error) {
        reportBasicError(m_session, error);
    }
}

void RememberedValuesPage::modiBasic() {
    if (!m_allowed)
        return;
    QTreeWidgetItem* row = HighlightedRow::item(lstBasic);
    if (!row)
        return;
    QString value = row->text(0);
    const QString caption = basicCaption();
    if (!askBasicValue(QStringLiteral("请输入新的") + caption, QStringLiteral("修改") + caption, value))
        return;
    try {
        RememberedValueStore::rename(m_session.db(), m_currField, row->data(0, Qt::UserRole).toLongLong(),
                                     value);
        row->setText(0, value);
    } catch (const std::exception& error) {
        reportBasicError(m_session, error);
    }
}

void RememberedValuesPage::removeBasic() {
    if (!m_allowed)
        return;
    QTreeWidgetItem* row = HighlightedRow::item(lstBasic);
    if (!row)
        return;
    if (MessageBox::show(QStringLiteral("确实要删除吗？删除后不可恢复！"), QMessageBox::Yes | QMessageBox::No,
                         MessageBox::Icon::Question, QStringLiteral("删除确定"),
                         QMessageBox::Yes) != QMessageBox::Yes)
        return;
    try {
        RememberedValueStore::remove(m_session.db(), row->data(0, Qt::UserRole).toLongLong());
        showBasic(m_currField);
    } catch (const std::exception& error) {
        reportBasicError(m_session, error);
    }
}

bool RememberedValuesPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lstBasic || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool remove = SettingsPageSupport::isRemoveKey(key);
    if (remove)
        removeBasic();
    else if (key->key() == Qt::Key_A)
        addBasic();
    else if (key->key() == Qt::Key_M)
        modiBasic();
    else
        return false;
    return true;
}
