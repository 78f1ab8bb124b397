// The property lists and money types page of the settings window.
#include "PropertyListsPage.h"

#include "ChineseText.h"
#include "ColumnLimit.h"
#include "HighlightedRow.h"
#include "InputDialogs.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "PropertyValueStore.h"
#include "PublicSettingsStore.h"
#include "SettingsPageSupport.h"
#include "ToolBarKeys.h"
#include "frmShortCut.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int propertyByteLimit = 40;

QIcon listIcon(int list) {
    return MenuIcons::icon(list == 7 ? QStringLiteral("MONEY") : QStringLiteral("PROPERTY"));
}

void reportPropertyError(const Session& session, const std::exception& error) {
    SettingsPageSupport::report(session, error, QStringLiteral("参数设置--供应商属性"));
}

} // namespace

PropertyListsPage::PropertyListsPage(const Session& session, bool allowed)
    : m_session(session)
    , m_allowed(allowed) {
    tabPro = new QTabBar;
    tabPro->setObjectName(QStringLiteral("tabPro"));
    tabPro->setUsesScrollButtons(true);
    // Its arrows are for the mouse: the keys move between its tabs with Left and Right.
    for (QToolButton* arrow : tabPro->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    tabPro->setExpanding(false);
    fmeProStack = new QStackedWidget;
    fmeProStack->setObjectName(QStringLiteral("fmeProStack"));
    for (int n = 1; n <= 7; ++n) {
        static const char* const words[] = {"一", "二", "三", "四", "五", "六"};
        tabPro->addTab(n == 7 ? QStringLiteral("币种")
                              : QStringLiteral("属性") + QString::fromUtf8(words[n - 1]));
        auto* frame = new QWidget;
        frame->setObjectName(QStringLiteral("fmePro(%1)").arg(n));
        auto* picture = new QLabel;
        picture->setPixmap(listIcon(n).pixmap(16, 16));
        auto* name = new QLineEdit(n == 7 ? QStringLiteral("币种") : QString());
        name->setObjectName(QStringLiteral("txtPro(%1)").arg(n));
        name->setFrame(false);
        if (n == 7) {
            name->setReadOnly(true);
            name->setFocusPolicy(Qt::NoFocus);
            name->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        } else {
            ColumnLimit::limit(name, QStringLiteral("publicSet"), QStringLiteral("Pro%1Name").arg(n));
            name->setToolTip(QStringLiteral("鼠标左键单击修改名称"));
            name->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC0; }"));
            connect(name, &QLineEdit::editingFinished, this, [this, n] { txtPro_LostFocus(n); });
        }
        txtPro[size_t(n - 1)] = name;
        auto* list = new QTreeWidget;
        list->setObjectName(QStringLiteral("lstPro(%1)").arg(n));
        list->setHeaderLabels({QStringLiteral("属性值"), QStringLiteral("ID")});
        list->setRootIsDecorated(false);
        list->setToolTip(QStringLiteral("鼠标右键弹出功能菜单"));
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->installEventFilter(this);
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, n] {
            m_currProList = n;
            Pro(1);
        });
        auto* highlight = new HighlightedRow(list);
        connect(highlight, &HighlightedRow::changed, this, [this, n, highlight] {
            m_currProItem[size_t(n)] = int(highlight->position());
            if (n == m_currProList)
                updateProCommands();
        });
        connect(list, &QWidget::customContextMenuRequested, this, [this, n, list](const QPoint& position) {
            m_currProList = n;
            frmShortCut::instance().popup(QStringLiteral("setPro"), list->viewport()->mapToGlobal(position));
        });
        lstPro[size_t(n - 1)] = list;
        auto* header = new QHBoxLayout;
        header->addWidget(picture);
        header->addWidget(name, 1);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addLayout(header);
        frameLayout->addWidget(list);
        fmeProStack->addWidget(frame);
    }
    connect(tabPro, &QTabBar::currentChanged, this, [this] { tabPro_Click(); });

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBarKeys::reachByTab(Toolbar1);
    const QList<QAction*> actions =
        MenuIcons::addToolButtons(Toolbar1, {{"Add", "增加 ", "ADD", "增加一个新的属性 Ctrl+A"},
                                             {"Edit", "修改 ", "EDIT", "修改当前属性 Ctrl+M"},
                                             {"Remove", "删除 ", "REMOVE", "删除当前属性... Delete"}});
    for (int index = 0; index < 3; ++index)
        connect(actions.at(index), &QAction::triggered, this, [this, index] { Pro(index); });
    m_editButton = actions.at(1);
    m_removeButton = actions.at(2);
    frmShortCut& shortCut = frmShortCut::instance();
    for (int index = 0; index < 3; ++index)
        shortCut.setHandler(QStringLiteral("m_setPro(%1)").arg(index), this, [this, index] { Pro(index); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPro);
    layout->addWidget(fmeProStack, 1);
    layout->addWidget(Toolbar1);
}

void PropertyListsPage::showLists(const PublicSettings& settings) {
    for (int n = 1; n <= 7; ++n) {
        showPro(n);
        if (n <= 6) {
            const QString name = settings.propertyListNames[size_t(n - 1)];
            tabPro->setTabText(n - 1, name);
            txtPro[size_t(n - 1)]->setText(name);
        }
    }
    tabPro_Click();
}

void PropertyListsPage::fillNames(PublicSettings& settings) const {
    for (int n = 1; n <= 6; ++n)
        settings.propertyListNames[size_t(n - 1)] = txtPro[size_t(n - 1)]->text().trimmed();
}

void PropertyListsPage::showPro(int list) {
    QTreeWidget* view = lstPro[size_t(list - 1)];
    view->clear();
    const QIcon icon = listIcon(list);
    for (const PropertyValueStore::Value& value : PropertyValueStore::values(m_session.db(), list)) {
        auto* row = new QTreeWidgetItem(view, {value.name, QString::number(value.id)});
        row->setIcon(0, icon);
    }
    HighlightedRow::highlight(view, view->topLevelItem(0));
}

// Renaming and removing need the highlighted value of the list in view.
void PropertyListsPage::updateProCommands() {
    const bool hasRow = m_currProList >= 1 && m_currProList <= 7 &&
                        HighlightedRow::item(lstPro[size_t(m_currProList - 1)]) != nullptr;
    SettingsPageSupport::enableRowCommands(m_editButton, m_removeButton, QStringLiteral("m_setPro"), hasRow);
}

void PropertyListsPage::tabPro_Click() {
    const int list = tabPro->currentIndex() + 1;
    if (list < 1)
        return;
    fmeProStack->setCurrentIndex(list - 1);
    if (list <= 6)
        txtPro_LostFocus(list);
    m_currProList = list;
    updateProCommands();
}

void PropertyListsPage::txtPro_LostFocus(int list) {
    QLineEdit* box = txtPro[size_t(list - 1)];
    const QString fallback = QStringLiteral("属性%1").arg(list);
    if (box->text().trimmed().isEmpty())
        box->setText(fallback);
    for (int other = 1; other <= 6; ++other) {
        if (other != list && tabPro->tabText(other - 1).trimmed() == box->text().trimmed())
            box->setText(fallback);
    }
    tabPro->setTabText(list - 1, box->text());
}

void PropertyListsPage::Pro(int index) {
    // The popup menu and the keys reach here as well as the toolbar.
    if (!m_allowed || m_currProList < 1 || m_currProList > 7)
        return;
    try {
        if (index == 0)
            addPro();
        else if (index == 1)
            renamePro();
        else if (index == 2)
            removePro();
    } catch (const std::exception& error) {
        reportPropertyError(m_session, error);
    }
}

void PropertyListsPage::addPro() {
    const int list = m_currProList;
    QString value;
    if (!frmInput::InputData(QStringLiteral("请输入属性值(&P):"), QStringLiteral("增加属性"), value, 1, 13))
        return;
    value = value.trimmed().toUpper();
    if (value.isEmpty())
        return;
    if (ChineseText::byteLength(value) > propertyByteLimit) {
        MessageBox::warning(QStringLiteral("属性值最多为40字节(20个汉字)！"));
        return;
    }
    if (!PropertyValueStore::add(m_session.db(), list, value)) {
        MessageBox::warning(QStringLiteral("该属性值已经存在，不允许重复！"));
        return;
    }
    showPro(list);
}

void PropertyListsPage::renamePro() {
    const int list = m_currProList;
    QTreeWidget* view = lstPro[size_t(list - 1)];
    QTreeWidgetItem* row = HighlightedRow::item(view);
    if (!row)
        return;
    QString value = row->text(0);
    if (!frmInput::InputData(QStringLiteral("请输入属性值(&P):"), QStringLiteral("修改属性"), value, 1, 13))
        return;
    value = value.trimmed().toUpper();
    if (value.isEmpty() || value == row->text(0))
        return;
    if (ChineseText::byteLength(value) > propertyByteLimit) {
        MessageBox::warning(QStringLiteral("属性值最多为40字节！(20个汉字)"));
        return;
    }
    const int position = view->indexOfTopLevelItem(row);
    if (!PropertyValueStore::rename(m_session.db(), list, row->text(1).toLongLong(), value)) {
        MessageBox::warning(QStringLiteral("该属性值已经存在！"));
        return;
    }
    showPro(list);
    if (QTreeWidgetItem* again = view->topLevelItem(position))
        HighlightedRow::highlight(view, again);
}

void PropertyListsPage::removePro() {
    const int list = m_currProList;
    QTreeWidget* view = lstPro[size_t(list - 1)];
    QTreeWidgetItem* row = HighlightedRow::item(view);
    if (!row)
        return;
    const qint64 id = row->text(1).toLongLong();
    auto refuse = [](const PropertyValueStore::Usage& usage) {
        MessageBox::information(
            QStringLiteral("已有%1个供应商设置了此属性，0个供应商设置此属性时才可以删除！\r\n\r\n"
                           "分别是:\r\n\r\n")
                    .arg(usage.count) +
                usage.names,
            QStringLiteral("无法删除"));
    };
    PropertyValueStore::Usage usage = PropertyValueStore::usage(m_session.db(), list, id);
    if (usage.count > 0) {
        refuse(usage);
        return;
    }
    if (MessageBox::show(QStringLiteral("确实要删除吗？删除后不可恢复！"), QMessageBox::Yes | QMessageBox::No,
                         MessageBox::Icon::Question, QStringLiteral("删除确定"),
                         QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // A supplier may have taken the value meanwhile (another copy of the program).
    if (!PropertyValueStore::removeUnused(m_session.db(), list, id, &usage)) {
        refuse(usage);
        return;
    }
    const int position = view->indexOfTopLevelItem(row);
    showPro(list);
    if (position > 0 && view->topLevelItem(position - 1))
        HighlightedRow::highlight(view, view->topLevelItem(position - 1));
}

bool PropertyListsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool remove = SettingsPageSupport::isRemoveKey(key);
    for (int n = 1; n <= 7; ++n) {
        if (watched != lstPro[size_t(n - 1)])
            continue;
        m_currProList = n;
        if (remove)
            Pro(2);
        else if (key->key() == Qt::Key_A)
            Pro(0);
        else if (key->key() == Qt::Key_M)
            Pro(1);
        else
            return false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
