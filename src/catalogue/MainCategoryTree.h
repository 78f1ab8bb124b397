#pragma once

#include "MainCommandTable.h"
#include "MainListPlace.h"
#include "Session.h"

#include <QList>
#include <QObject>

class ListSearchBar;
class QLabel;
class QMenu;
class QPoint;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The main window's category tree: the classes read from the data file, the
// node the supplier list stands on, and the class commands (add, rename,
// delete, refresh, expand, collapse).
class MainCategoryTree : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTreeWidget* tree = nullptr;
        QMenu* classMenu = nullptr;
        // The status bar's first panel: the class the list shows.
        QLabel* classPanel = nullptr;
        // The busy display while a class and its suppliers are deleted.
        QProgressBar* progressBar = nullptr;
        QLabel* stepLabel = nullptr;
    };
    // `window` is disabled while a class is deleted; `searchBar` tells whether an advanced search is shown.
    MainCategoryTree(QWidget* window, const Widgets& widgets, const Session& session, MainListPlace& place,
                     const ListSearchBar& searchBar, MainCommandTable& commands);

    // Reads the classes again; no node is chosen.
    void showTree();
    // Chooses the node as a click does: the list shows its suppliers.
    void chooseNode(QTreeWidgetItem* node);
    // Chooses the node chosen last, or the root.
    void chooseCurrentNode();
    // The next choice counts as the first: the list is shown even on the same node.
    void forgetChoice() { m_clickedOnce = false; }

    // The class menu's numbered items: 1 rename, 2 delete, 4 refresh, 6 expand, 7 collapse.
    void classCommand(int index);
    void addBigClass();
    void addSmallClass();
    void renameClass();
    void deleteClass();

    QTreeWidgetItem* nodeByKey(const QString& key) const;
    QTreeWidgetItem* nodeAt(int index) const; // 1-based, in the tree's build order
    int indexOfNode(const QTreeWidgetItem* node) const;
    struct ClassNode {
        qint64 id = 0;
        int nodeIndex = 0;
        QString name;
    };
    // The classes in node order: the big classes (kind 'B'), or the small
    // classes (kind 'S') under the node `parentIndex`.
    QList<ClassNode> classNodes(QChar kind, int parentIndex = 0) const;

signals:
    // A node with another scope was chosen: the search starts over.
    void scopeChanged();
    // The list shows the first page of the chosen node.
    void firstPageWanted();

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, qint64 sort);
    // The node's key, Tag and icon, and its place in the order of the nodes.
    void describeNode(QTreeWidgetItem* node, const QString& key, qint64 sort);
    // Reads the tree again and shows all suppliers.
    void reloadTree();
    void expandTree();
    // Closes every class, leaving the root open.
    void collapseTree();
    bool askClassName(const QString& prompt, const QString& title, QString& name, int& sort);
    bool isDuplicateClass(const QString& name, QTreeWidgetItem* parent, const QTreeWidgetItem* except) const;
    void showClassMenu(const QPoint& globalPosition);
    void onHighlightChanged();
    QTreeWidgetItem* highlightedClassNode() const;

    QWidget* m_window;
    Widgets m_widgets;
    Session m_session;
    MainListPlace& m_place;
    const ListSearchBar& m_searchBar;
    MainCommandTable& m_commands;

    QList<QTreeWidgetItem*> m_nodeOrder;
    bool m_clickedOnce = false;
    QTreeWidgetItem* m_bigNode = nullptr;
    QTreeWidgetItem* m_smallNode = nullptr;
    QTreeWidgetItem* m_currNode = nullptr;
};
