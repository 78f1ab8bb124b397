#pragma once

#include "Session.h"

#include <QWidget>
#include <array>

class QAction;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeWidget;
struct PublicSettings;

// The settings window's page of the supplier's six property lists and the
// money types: their values, written at once, and the lists' names, which OK stores.
class PropertyListsPage : public QWidget {
    Q_OBJECT
public:
    // `allowed`: whether the user may change the lists (the popup menu and the keys reach
    // the commands as well as the toolbar).
    PropertyListsPage(const Session& session, bool allowed);

    // Reads the seven lists and shows the six names.
    void showLists(const PublicSettings& settings);
    // The six list names into `settings`.
    void fillNames(PublicSettings& settings) const;

    // Of the list in view: 0 add, 1 rename, 2 remove.
    void Pro(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPro(int list);
    void tabPro_Click();
    void txtPro_LostFocus(int list);
    void addPro();
    void renamePro();
    void removePro();
    void updateProCommands();

    Session m_session;
    bool m_allowed;
    int m_currProList = 0;
    std::array<int, 8> m_currProItem{};

    QTabBar* tabPro = nullptr;
    QStackedWidget* fmeProStack = nullptr;
    std::array<QLineEdit*, 7> txtPro{};
    std::array<QTreeWidget*, 7> lstPro{};
    QToolBar* Toolbar1 = nullptr;
    QAction* m_editButton = nullptr;
    QAction* m_removeButton = nullptr;
};
