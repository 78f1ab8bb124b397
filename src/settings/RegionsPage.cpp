// The province and city tree page of the settings window.
#include "RegionsPage.h"

#include "ChineseText.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "RegionStore.h"
#include "SettingsPageSupport.h"
#include "ToolBarKeys.h"
#include "TreeKeys.h"
#include "frmShortCut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Names longer than this many bytes, as ChineseText::byteLength counts them, are refused.
constexpr int regionByteLimit = 40;
constexpr int regionHelpTopic = 1206;
constexpr int IdRole = Qt::UserRole + 1;
constexpr int SortRole = Qt::UserRole + 2;

bool isCity(const QTreeWidgetItem* node) {
    return node && node->parent();
}

QTreeWidgetItem* makeNode(const RegionStore::Region& region, bool city) {
    auto* node = new QTreeWidgetItem({region.name});
    // The trailing letter keeps the keys of the two tables apart: province 3 gets "3B" and city 3
    // gets "3S".
    node->setData(0, TreeKeyRole,
                  QString::number(region.id) + (city ? QStringLiteral("S") : QStringLiteral("B")));
    node->setData(0, IdRole, region.id);
    node->setData(0, SortRole, region.sort);
    node->setIcon(0, MenuIcons::icon(city ? QStringLiteral("CITY") : QStringLiteral("PROVINCE")));
    return node;
}

// The typed name as stored: trimmed, without apostrophes, upper case. Empty
// means nothing to do; a name over the limit is refused with the warning.
bool cleanRegionName(QString typed, QString* name) {
    *name = cleanInput(typed).toUpper();
    if (name->isEmpty())
        return false;
    if (ChineseText::byteLength(*name) > regionByteLimit) {
        MessageBox::warning(QStringLiteral("最长为40个字节(20个汉字内)！"), QStringLiteral("警告"));
        return false;
    }
    return true;
}

} // namespace

// The page's commands come from three places: the toolbar, the shared frmShortCut popup menu and
// keys caught in eventFilter. Each of them works on m_currNode, m_currProvince and m_currCity.
// Those three are set only by followHighlightedNode.
RegionsPage::RegionsPage(const Session& session, bool allowed)
    : m_session(session)
    , m_allowed(allowed) {
    TreeView = new QTreeWidget;
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keys reach the tree itself, but mouse presses reach its viewport, so both need the filter.
    TreeView->installEventFilter(this);
    TreeView->viewport()->installEventFilter(this);
    // F2, Delete, the toolbar and the popup menu act on the highlighted node,
    // whether a click or a key put it there.
    connect(new HighlightedRow(TreeView), &HighlightedRow::changed, this,
            &RegionsPage::followHighlightedNode);
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        frmShortCut::instance().popup(QStringLiteral("m_Province"),
                                      TreeView->viewport()->mapToGlobal(position));
    });

    toolbar2 = new QToolBar;
    toolbar2->setObjectName(QStringLiteral("toolbar2"));
    toolbar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBarKeys::reachByTab(toolbar2);
    auto* addMenu = new QMenu(this);
    QAction* addProvinceAction =
        addMenu->addAction(QStringLiteral("省份(&P)..."), this, &RegionsPage::addProvince);
    addProvinceAction->setObjectName(QStringLiteral("Province"));
    addCityAction = addMenu->addAction(QStringLiteral("城市(&C)..."), this, &RegionsPage::addCity);
    addCityAction->setObjectName(QStringLiteral("City"));
    QAction* add = toolbar2->addAction(MenuIcons::icon(QStringLiteral("ADD")), QStringLiteral("增加"));
    add->setObjectName(QStringLiteral("Add"));
    add->setToolTip(QStringLiteral("增加"));
    add->setMenu(addMenu);
    // In MenuButtonPopup mode the arrow opens the province/city menu, while the button itself
    // triggers add.
    if (auto* button = qobject_cast<QToolButton*>(toolbar2->widgetForAction(add)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(add, &QAction::triggered, this, [this] {
        // The plain add button adds a city when a city is highlighted and a province otherwise.
        if (isCity(m_currNode))
            addCity();
        else
            addProvince();
    });
    auto button = [this](const char* key, const char* icon, const QString& caption, const QString& tip) {
        QAction* action = toolbar2->addAction(MenuIcons::icon(QString::fromLatin1(icon)), caption);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
        return action;
    };
    m_editButton = button("Edit", "EDIT", QStringLiteral("修改"), QStringLiteral("修改 F2"));
    connect(m_editButton, &QAction::triggered, this, &RegionsPage::modifyClass);
    m_removeButton = button("Remove", "REMOVE", QStringLiteral("删除"), QStringLiteral("删除... Delete"));
    connect(m_removeButton, &QAction::triggered, this, &RegionsPage::removeClass);
    connect(button("Refresh", "REFRESH", QStringLiteral("刷新"), QStringLiteral("重新读取省市数据")),
            &QAction::triggered, this, &RegionsPage::showTree);
    connect(button("Open", "OPEN", QStringLiteral("展开"), QStringLiteral("将所有省份展开显示")),
            &QAction::triggered, this, [this] { setProvincesExpanded(true); });
    connect(button("Close", "CLOSE", QStringLiteral("收缩"), QStringLiteral("所有省份收缩显示")),
            &QAction::triggered, this, [this] { setProvincesExpanded(false); });

    frmShortCut& shortCut = frmShortCut::instance();
    // These handlers tie the shared popup menu's items to this page's commands.
    shortCut.setHandler(QStringLiteral("m_addProvince"), this, [this] { addProvince(); });
    shortCut.setHandler(QStringLiteral("m_addCity"), this, [this] { addCity(); });
    shortCut.setHandler(QStringLiteral("m_Class(1)"), this, [this] { modifyClass(); });
    shortCut.setHandler(QStringLiteral("m_Class(2)"), this, [this] { removeClass(); });
    shortCut.setHandler(QStringLiteral("m_Class(4)"), this, [this] { showTree(); });
    shortCut.setHandler(QStringLiteral("m_Class(6)"), this, [this] { setProvincesExpanded(true); });
    shortCut.setHandler(QStringLiteral("m_Class(7)"), this, [this] { setProvincesExpanded(false); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TreeView, 1);
    layout->addWidget(toolbar2);
    updateRegionCommands();
}

void RegionsPage::setProvincesExpanded(bool expanded) {
    frmShortCut::setProvincesExpanded(TreeView, expanded);
}

void RegionsPage::updateRegionCommands() {
    // A city needs a province to belong to.
    const bool hasProvince = m_currProvince != 0;
    // The toolbar's city item and the popup menu's item are both kept in step with whether a
    // province is current.
    addCityAction->setEnabled(hasProvince);
    if (QAction* item = frmShortCut::instance().item(QStringLiteral("m_addCity")))
        item->setEnabled(hasProvince);
    // Edit and remove need a highlighted node of either kind.
    SettingsPageSupport::enableRowCommands(m_editButton, m_removeButton, QStringLiteral("m_Class"),
                                           m_currNode != nullptr);
}

QTreeWidgetItem* RegionsPage::provinceNode(qint64 id) const {
    // Only top-level items are searched, as provinces are the tree's top level.
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        if (TreeView->topLevelItem(i)->data(0, IdRole).toLongLong() == id)
            return TreeView->topLevelItem(i);
    }
    return nullptr;
}

void RegionsPage::makeCurrent(QTreeWidgetItem* node) {
    HighlightedRow::highlight(TreeView, node);
    // Calling followHighlightedNode directly keeps the current ids correct even if no change is
    // signalled, for example when the same node is highlighted again.
    followHighlightedNode();
}

void RegionsPage::followHighlightedNode() {
    QTreeWidgetItem* node = HighlightedRow::item(TreeView);
    m_currNode = node;
    if (!node) {
        m_currProvince = 0;
        m_currCity = 0;
    } else if (isCity(node)) {
        // A city's own node holds only its own id, so the province id is read from its parent.
        m_currProvince = node->parent()->data(0, IdRole).toLongLong();
        m_currCity = node->data(0, IdRole).toLongLong();
    } else {
        m_currProvince = node->data(0, IdRole).toLongLong();
        m_currCity = 0;
    }
    updateRegionCommands();
}

void RegionsPage::showTree() {
    TreeView->clear();
    // Clearing the current node first disables the row commands until the tree is read again.
    makeCurrent(nullptr);
    try {
        // Indexing provinces by id lets each city find its parent with one lookup, whatever order
        // the cities come in.
        QHash<qint64, QTreeWidgetItem*> provinces;
        for (const RegionStore::Region& province : RegionStore::provinces(m_session.db())) {
            QTreeWidgetItem* node = makeNode(province, false);
            TreeView->addTopLevelItem(node);
            provinces.insert(province.id, node);
        }
        // A city whose province is gone is left out; the others still show.
        for (const RegionStore::Region& city : RegionStore::cities(m_session.db())) {
            if (QTreeWidgetItem* parent = provinces.value(city.province))
                parent->addChild(makeNode(city, true));
        }
    } catch (const std::exception& error) {
        // After a read error the rows read so far stay in the tree, and the first province is
        // still made current below.
        MessageBox::error(asAppError(error).description());
    }
    if (QTreeWidgetItem* first = TreeView->topLevelItem(0)) {
        makeCurrent(first);
        first->setExpanded(true);
    }
}

void RegionsPage::addProvince() {
    addRegion(false);
}

void RegionsPage::addCity() {
    // Without a current province there is nothing to hang a city under, so the command does
    // nothing.
    if (m_currProvince == 0)
        return;
    addRegion(true);
}

void RegionsPage::addRegion(bool city) {
    if (!m_allowed)
        return;
    QString typed;
    int sort = 1;
    try {
        // The sort is proposed once, so a retry after a duplicate name keeps the sort the user
        // last entered.
        sort = int(city ? RegionStore::proposedCitySort(m_session.db())
                        : RegionStore::proposedProvinceSort(m_session.db()));
        for (;;) {
            if (!frmInput2::InputData(city ? QStringLiteral("请输入城市的名称(&N):")
                                           : QStringLiteral("请输入省份的名称(&N):"),
                                      city ? QStringLiteral("增加城市") : QStringLiteral("增加省份"), typed,
                                      sort, regionHelpTopic))
                return;
            QString name;
            // A name that cleans to empty or is too long ends the command; the length warning has
            // already been shown.
            if (!cleanRegionName(typed, &name))
                return;
            qint64 id = 0;
            const RegionStore::Outcome outcome =
                city ? RegionStore::addCity(m_session.db(), m_currProvince, name, sort, &id)
                     : RegionStore::addProvince(m_session.db(), name, sort, &id);
            if (outcome == RegionStore::Outcome::Duplicate) {
                MessageBox::warning(city ? QStringLiteral("该城市已经存在于所在的省份中，请用其他名称！")
                                         : QStringLiteral("该省份已经存在，请用其他名称！"),
                                    QStringLiteral("警告"));
                // The cleaned name is offered again, so the user sees it trimmed and in upper
                // case.
                typed = name;
                continue;
            }
            if (outcome == RegionStore::Outcome::Missing) {
                // The province went meanwhile: show the tree as it now is.
                showTree();
                return;
            }
            // A new province gets m_currProvince as its province field too, but makeNode stores
            // only id, name and sort.
            RegionStore::Region region{id, name, sort, m_currProvince};
            if (city) {
                QTreeWidgetItem* parent = provinceNode(m_currProvince);
                // The new node is added to the tree as it stands, without reading all rows again.
                parent->addChild(makeNode(region, true));
                parent->setExpanded(true);
            } else {
                TreeView->addTopLevelItem(makeNode(region, false));
            }
            return;
        }
    } catch (const std::exception& error) {
        reportRegionError(error, false);
    }
}

void RegionsPage::modifyClass() {
    QTreeWidgetItem* node = m_currNode;
    if (!node || !m_allowed)
        return;
    const bool city = isCity(node);
    try {
        for (;;) {
            // Each pass starts from the node's stored name and sort, so after a duplicate the user
            // starts over from the saved values.
            QString typed = node->text(0);
            int sort = node->data(0, SortRole).toInt();
            if (!frmInput2::InputData(QStringLiteral("请输入新的名称(&N):"),
                                      QStringLiteral("修改") +
                                          (city ? QStringLiteral("城市") : QStringLiteral("省份")),
                                      typed, sort, regionHelpTopic))
                return;
            QString name;
            if (!cleanRegionName(typed, &name))
                return;
            const RegionStore::Outcome outcome =
                city ? RegionStore::changeCity(m_session.db(), m_currCity, m_currProvince, name, sort)
                     : RegionStore::changeProvince(m_session.db(), m_currProvince, name, sort);
            if (outcome == RegionStore::Outcome::Duplicate) {
                MessageBox::warning(city ? QStringLiteral("该城市已经存在与当前省份中，请用其他名称！")
                                         : QStringLiteral("该省份已经存在，请用其他名称！"),
                                    QStringLiteral("警告"));
                continue;
            }
            if (outcome == RegionStore::Outcome::Missing) {
                showTree();
                return;
            }
            // Only the edited node is updated in place; its place among its siblings is not
            // re-sorted until the tree is next read.
            node->setText(0, name);
            node->setData(0, SortRole, sort);
            return;
        }
    } catch (const std::exception& error) {
        reportRegionError(error, false);
    }
}

void RegionsPage::removeClass() {
    QTreeWidgetItem* node = m_currNode;
    if (!node || !m_allowed)
        return;
    const bool city = isCity(node);
    const QString refusal = QStringLiteral("有供应商关联到了该") +
                            (city ? QStringLiteral("城市") : QStringLiteral("省份")) +
                            QStringLiteral("，不允许删除该数据！");
    try {
        // The in-use check runs before the confirmation so that the user isn't asked about a
        // removal that would be refused.
        if (city ? RegionStore::cityInUse(m_session.db(), m_currCity)
                 : RegionStore::provinceInUse(m_session.db(), m_currProvince)) {
            MessageBox::warning(refusal);
            return;
        }
        if (MessageBox::show(QStringLiteral("该操作不可恢复，确实要删除『") + node->text(0) +
                                 QStringLiteral("』吗？"),
                             QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                             QStringLiteral("删除"), QMessageBox::No) != QMessageBox::Yes)
            return;
        const RegionStore::Outcome outcome =
            city ? RegionStore::removeCity(m_session.db(), m_currCity, m_currProvince)
                 : RegionStore::removeProvince(m_session.db(), m_currProvince);
        // The store checks again inside its transaction, since a supplier may have taken the
        // region between the check and the confirmation.
        if (outcome == RegionStore::Outcome::InUse) {
            MessageBox::warning(refusal);
            return;
        }
    } catch (const std::exception& error) {
        reportRegionError(error, true);
        // After an error the tree is not read again and stays as it was.
        return;
    }
    // Reading the whole tree again drops the removed node and, for a province, all its cities.
    showTree();
}

void RegionsPage::reportRegionError(const std::exception& error, bool removal) {
    SettingsPageSupport::report(m_session, error,
                                removal ? QStringLiteral("参数设置--删除省份、城市")
                                        : QStringLiteral("参数设置--省份、城市"));
}

bool RegionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Ctrl+click expands every province, Alt+click collapses them.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers mods =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mouse->button() == Qt::LeftButton && mods == Qt::ControlModifier)
            setProvincesExpanded(true);
        else if (mouse->button() == Qt::LeftButton && mods == Qt::AltModifier)
            setProvincesExpanded(false);
        // The press is passed on, so the click still highlights the row under the mouse.
        return QWidget::eventFilter(watched, event);
    }
    if (watched != TreeView || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool remove = SettingsPageSupport::isRemoveKey(key);
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // F2 and Ctrl+M both edit; Ctrl+Shift+M does not, as the masked modifiers must be exactly
    // Ctrl.
    if (key->key() == Qt::Key_F2 || (key->key() == Qt::Key_M && mods == Qt::ControlModifier))
        modifyClass();
    else if (remove)
        removeClass();
    else
        return false;
    return true;
}
