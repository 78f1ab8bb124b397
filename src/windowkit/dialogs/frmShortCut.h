#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;

// The popup menus of the secondary windows, kept in one place so that they
// share the menu style and icons. Each item runs the handler its target window
// registered; an item without a live handler stays disabled. The owner sets
// the enabled state of the items from its selection and the user's level
// right before each popup; the handlers check the level again themselves.
class frmShortCut : public QObject {
    Q_OBJECT
public:
    static frmShortCut& instance();

    // A top-level menu by name ("m_Users", "Log", "History", ...).
    QMenu* menu(const QString& name) const;
    // An item by control name ("m_User(0)", "m_addCity", "m_CqHistory", ...).
    QAction* item(const QString& name) const;
    QStringList menuNames() const;

    // The target window's procedure for an item; dropped when `receiver` goes.
    // The item must exist (asserted, and warned of in a release build).
    void setHandler(const QString& itemName, QObject* receiver, std::function<void()> handler);
    bool hasHandler(const QString& itemName) const;

    // Pops a menu up at a screen position. Items without a handler are disabled
    // first; everything else keeps the state the owner gave it.
    void popup(const QString& menuName, const QPoint& globalPosition, QAction* defaultItem = nullptr);

    void setMenuStyle(int style);

    // Runs an item as if chosen (also for the region tree's Ctrl/Alt clicks).
    void trigger(const QString& itemName);

    // Expands (true) or collapses the provinces of a region tree.
    static void setProvincesExpanded(QTreeWidget* tree, bool expanded);

    // The picture of a menu image list key.
    static QIcon menuIcon(const QString& key);

private:
    frmShortCut();
    void build();
    QMenu* addMenu(const QString& name, const QString& title);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QString& iconKey);

    struct Handler {
        QPointer<QObject> receiver;
        std::function<void()> call;
    };

    QWidget* m_host;
    QHash<QString, QMenu*> m_menus;
    QStringList m_menuOrder;
    QHash<QString, QAction*> m_items;
    QHash<QString, Handler> m_handlers;
};
