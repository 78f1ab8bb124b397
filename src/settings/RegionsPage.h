#pragma once

#include "Session.h"

#include <QWidget>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The settings window's page of provinces and their cities, as a tree; each
// change is written at once.
class RegionsPage : public QWidget {
    Q_OBJECT
public:
    // `allowed`: whether the user may change the regions (the popup menu and the keys reach
    // the commands as well as the toolbar).
    RegionsPage(const Session& session, bool allowed);

    void showTree();
    void addProvince();
    void addCity();
    void modifyClass();
    void removeClass();
    void setProvincesExpanded(bool expanded);

    // The current region: province ID, city ID (0 for a province node).
    qint64 currProvince() const { return m_currProvince; }
    qint64 currCity() const { return m_currCity; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCurrent(QTreeWidgetItem* node);
    void followHighlightedNode();
    void updateRegionCommands();
    void addRegion(bool city);
    void reportRegionError(const std::exception& error, bool removal);
    QTreeWidgetItem* provinceNode(qint64 id) const;

    Session m_session;
    bool m_allowed;
    qint64 m_currProvince = 0;
    qint64 m_currCity = 0;
    QTreeWidgetItem* m_currNode = nullptr;

    QTreeWidget* TreeView = nullptr;
    QToolBar* toolbar2 = nullptr;
    QAction* addCityAction = nullptr; // named "City", as its toolbar key
    QAction* m_editButton = nullptr;
    QAction* m_removeButton = nullptr;
};
