/*
 * Builds, once per process, a shared set of named popup menus and their items, and routes each
 * item to a handler that the window using it registers later. build creates every menu under one
 * hidden host widget and records menus and actions by name; a fired action looks its handler up by
 * name at that moment, so registration can happen at any time. popup disables the leaf items whose
 * handler is missing or whose receiver has been destroyed, then shows the menu without blocking.
 */
#include "frmShortCut.h"

#include "MenuIcons.h"
#include "MenuStyle.h"
#include "TreeKeys.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

frmShortCut& frmShortCut::instance() {
    // Created on the first call and kept for the rest of the run; nothing here deletes it or its
    // host widget.
    static frmShortCut* window = new frmShortCut;
    return *window;
}

QIcon frmShortCut::menuIcon(const QString& key) {
    return MenuIcons::icon(key);
}

frmShortCut::frmShortCut()
    : m_host(new QWidget) {
    setObjectName(QStringLiteral("frmShortCut"));
    m_host->setObjectName(QStringLiteral("frmShortCut"));
    m_host->setWindowTitle(QStringLiteral("frmShortCut"));
    build();
}

QMenu* frmShortCut::addMenu(const QString& name, const QString& title) {
    auto* menu = new QMenu(title, m_host);
    menu->setObjectName(name);
    m_menus.insert(name, menu);
    // m_menuOrder keeps creation order for menuNames, which the hash does not preserve.
    m_menuOrder << name;
    return menu;
}

QAction* frmShortCut::addItem(QMenu* menu, const QString& name, const QString& caption,
                              const QString& iconKey) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!iconKey.isEmpty())
        action->setIcon(menuIcon(iconKey));
    m_items.insert(name, action);
    // The handler is looked up when the item fires, not when it is built, so it can be registered
    // or replaced later.
    connect(action, &QAction::triggered, this, [this, name] { trigger(name); });
    return action;
}

void frmShortCut::build() {
    struct Item {
        const char* name;
        const char* caption; // "-" is a separator
        const char* icon;
    };
    auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            // Separator rows add no action and are not recorded, so names like "m_Log(3)" never
            // become items.
            if (QLatin1String(item.caption) == QLatin1String("-"))
                menu->addSeparator();
            else
                addItem(menu, QString::fromUtf8(item.name), QString::fromUtf8(item.caption),
                        QString::fromUtf8(item.icon));
        }
    };

    fill(addMenu("editUName", "editUName"), {{"m_editUName", "修改字段名称(&E)...", "EDIT"}});
    fill(addMenu("editProName", "editProName"), {{"m_editProName", "修改属性名称(&E)...", "EDIT"}});
    fill(addMenu("m_Users", "Users"), {{"m_User(0)", "增加(&A)", "ADD"},
                                       {"m_User(1)", "修改(&M)", "EDIT"},
                                       {"m_User(2)", "删除(&R)...", "REMOVE"}});
    fill(addMenu("Log", "Log"), {{"m_Log(0)", "查看(&V)", "LOG"},
                                 {"m_Log(1)", "删除(&R)...  Delete", "REMOVE"},
                                 {"m_Log(2)", "反馈(&F)...", "FEEDBACK"},
                                 {"m_Log(3)", "-", ""},
                                 {"m_Log(4)", "刷新(&R)", "REFRESH"},
                                 {"m_Log(5)", "-", ""},
                                 {"m_Log(6)", "导出(&O)...", "OUT"}});
    fill(addMenu("History", "History"), {{"m_History(0)", "输入页码(&I)...", ""},
                                         {"m_History(1)", "-", ""},
                                         {"m_History(2)", "确认供应商(&S)", "SUPPLIER"},
                                         {"m_History(3)", "-", ""},
                                         {"m_History(4)", "备注信息(&B)", "MEMO"},
                                         {"m_History(5)", "-", ""},
                                         {"m_History(6)", "生成报表(&P)...", "PRINT"}});
    fill(addMenu("confirmSupplier", "confirmSupplier"),
         {{"m_confirmSupplier(0)", "选中(&S)", "OK"},
          {"m_confirmSupplier(1)", "不选(&N)", ""},
          {"m_confirmSupplier(2)", "-", ""},
          {"m_confirmSupplier(3)", "供应商信息(&V)", "SUPPLIER"},
          {"m_confirmSupplier(4)", "打印(&P)...        Ctrl+P", "PRINT"},
          {"m_confirmSupplier(5)", "抽签条件(&R)", "RND"}});
    // Key names such as "Ctrl+A" or "Del" in these captions are only text; no shortcut is bound
    // here.
    fill(addMenu("setBasic", "setBasic"), {{"m_setBasic(0)", "增加(&A)    Ctrl+A", "ADD"},
                                           {"m_setBasic(1)", "修改(&M)    Ctrl+M", "EDIT"},
                                           {"m_setBasic(2)", "删除(&R)... Del", "REMOVE"}});
    fill(addMenu("setPro", "setPro"), {{"m_setPro(0)", "增加(&A)    Ctrl+A", "ADD"},
                                       {"m_setPro(1)", "修改(&M)    Ctrl+M", "EDIT"},
                                       {"m_setPro(2)", "删除(&R)... Del", "REMOVE"}});
    fill(addMenu("Result", "Result"), {{"m_Result(0)", "供应商信息(&V)", "SUPPLIER"},
                                       {"m_Result(1)", "-", ""},
                                       {"m_Result(2)", "保存(&S)    Ctrl+S", "SAVE"},
                                       {"m_Result(3)", "取消(&C)    ESC", "EXIT"}});

    QMenu* province = addMenu("m_Province", "Province");
    // The Add entry is a submenu: its action is recorded as "m_Class(0)" so item() finds it, but
    // it is not connected to trigger and popup never disables it.
    QMenu* addSubmenu = province->addMenu(menuIcon("ADD"), QStringLiteral("增加(&A)"));
    addSubmenu->setObjectName(QStringLiteral("m_Class(0)"));
    m_items.insert(QStringLiteral("m_Class(0)"), addSubmenu->menuAction());
    fill(addSubmenu, {{"m_addProvince", "省份(&P)...", "PROVINCE"}, {"m_addCity", "城市(&C)...", "CITY"}});
    fill(province, {{"m_Class(1)", "修改(&M)", "EDIT"},
                    {"m_Class(2)", "删除(&R)...    Delete", "REMOVE"},
                    {"m_Class(3)", "-", ""},
                    {"m_Class(4)", "刷新(&R)", "REFRESH"},
                    {"m_Class(5)", "-", ""},
                    {"m_Class(6)", "全部展开(&O)", "OPEN"},
                    {"m_Class(7)", "全部收缩(&C)", "CLOSE"}});

    fill(addMenu("CQ", "CQ"), {{"m_CQ(0)", "增加(&A)", "ADD"},
                               {"m_CQ(1)", "修改(&E)", "EDIT"},
                               {"m_CQ(2)", "删除(&R)...", "REMOVE"}});
    fill(addMenu("CqValue", "CqValue"), {{"m_CqValue(0)", "增加(&A)", "ADD"},
                                         {"m_CqValue(1)", "修改(&E)", "EDIT"},
                                         {"m_CqValue(2)", "删除(&R)...", "REMOVE"},
                                         {"m_CqValue(3)", "-", ""},
                                         {"m_CqValue(4)", "抽签(&R)...", "CQ2"},
                                         {"m_CqValue(5)", "历史(&H)", "CQHISTORY"}});
    fill(addMenu("CqHistory", "CqHistory"), {{"m_CqHistory", "删除(&R)...", "REMOVE"}});
}

QMenu* frmShortCut::menu(const QString& name) const {
    // An unknown name gives nullptr, as it does in item.
    return m_menus.value(name);
}

QAction* frmShortCut::item(const QString& name) const {
    return m_items.value(name);
}

QStringList frmShortCut::menuNames() const {
    return m_menuOrder;
}

void frmShortCut::setHandler(const QString& itemName, QObject* receiver, std::function<void()> handler) {
    // A handler under a name no menu holds could never run: the caller misspelt the item.
    Q_ASSERT_X(m_items.contains(itemName), "frmShortCut::setHandler", qPrintable(itemName));
    if (!m_items.contains(itemName))
        qWarning("frmShortCut: no menu item %s", qPrintable(itemName));
    // A second registration under the same name replaces the first; an unknown name is still
    // stored after the warning.
    m_handlers.insert(itemName, Handler{receiver, std::move(handler)});
}

bool frmShortCut::hasHandler(const QString& itemName) const {
    const auto found = m_handlers.constFind(itemName);
    // QPointer turns null once the receiver is destroyed, so its entry stays in the hash but no
    // longer counts.
    return found != m_handlers.constEnd() && found->receiver;
}

void frmShortCut::popup(const QString& menuName, const QPoint& globalPosition, QAction* defaultItem) {
    QMenu* shown = menu(menuName);
    if (!shown)
        return;
    // findChildren also returns nested submenus, so the items of the province Add submenu are
    // checked as well.
    const QList<QMenu*> menus = QList<QMenu*>{shown} + shown->findChildren<QMenu*>();
    for (QMenu* each : menus) {
        for (QAction* action : each->actions()) {
            // Items are only ever disabled here, never re-enabled; without the owner resetting
            // them before each popup, a once-disabled item stays off.
            if (!action->isSeparator() && !action->menu() && !hasHandler(action->objectName()))
                action->setEnabled(false);
        }
    }
    // A null defaultItem clears any default left over from an earlier popup.
    shown->setDefaultAction(defaultItem);
    // Non-blocking: this returns at once, and a chosen item later fires through trigger.
    shown->popup(globalPosition);
}

void frmShortCut::trigger(const QString& itemName) {
    const auto found = m_handlers.constFind(itemName);
    // With no handler, or with its receiver destroyed, choosing the item does nothing.
    if (found == m_handlers.constEnd() || !found->receiver)
        return;
    found->call();
}

void frmShortCut::setMenuStyle(int style) {
    MenuStyle::apply(m_host, style);
    // Each menu also gets the sheet directly; findChildren is recursive, so submenus are included.
    for (QMenu* each : m_host->findChildren<QMenu*>())
        each->setStyleSheet(MenuStyle::styleSheet(style));
}

void frmShortCut::setProvincesExpanded(QTreeWidget* tree, bool expanded) {
    if (!tree)
        return;
    // Provinces are the top-level nodes; cities (keys ending in "S") are not visited.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        // The loop stops at the first such node, so any top-level nodes after it are left
        // unchanged as well.
        if (node->data(0, TreeKeyRole).toString().endsWith(u'S'))
            break;
        node->setExpanded(expanded);
    }
}
