#pragma once

#include "Session.h"

#include <QWidget>
#include <array>

class QAction;
class QTabBar;
class QToolBar;
class QTreeWidget;

// The settings window's page of remembered values: the lists the supplier
// editor and the project fields offer, one tab a list, each change written at once.
class RememberedValuesPage : public QWidget {
    Q_OBJECT
public:
    // `allowed`: whether the user may change the lists (the popup menu and the keys reach
    // the commands as well as the toolbar).
    RememberedValuesPage(const Session& session, bool allowed);

    // The tabs of the twelve project fields carry the fields' names.
    void showProjectFieldNames(const std::array<QString, 12>& names);
    // Shows the first list; until then choosing a tab reads nothing.
    void showFirstList();

    void addBasic();
    void modiBasic();
    void removeBasic();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabBasic_Click();
    void showBasic(const QString& key);
    bool askBasicValue(const QString& prompt, const QString& title, QString& value);
    QString basicCaption() const;
    void updateBasicCommands();

    Session m_session;
    bool m_allowed;
    bool m_loaded = false;
    QString m_currField;

    QTabBar* TabBasic = nullptr;
    QTreeWidget* lstBasic = nullptr;
    QToolBar* ToolbarBasic = nullptr;
    QAction* m_editButton = nullptr;
    QAction* m_removeButton = nullptr;
};
