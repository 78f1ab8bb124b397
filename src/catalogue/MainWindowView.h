#pragma once

#include "MainCommandTable.h"

#include <QObject>

class ListSearchBar;
class PicturePanel;
class QListView;
class QMainWindow;
class QMenu;
class QStackedWidget;
class QTreeWidget;
class QWidget;
class Session;
class SupplierListView;
struct UserSettings;

// The main window's view options: the list's view mode, the menu style, hot
// tracking, grid lines, the search bar shown, and the background panel with
// its pictures. Each option is a checked command of the window.
class MainWindowView : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        // Its menus take the menu style.
        QMainWindow* window = nullptr;
        QTreeWidget* tree = nullptr;
        SupplierListView* list = nullptr;
        QListView* icons = nullptr;
        // Shows the report view or the icon view.
        QStackedWidget* listStack = nullptr;
        ListSearchBar* searchBar = nullptr;
        // Shows the working area or the background panel.
        QStackedWidget* workStack = nullptr;
        QWidget* workArea = nullptr;
        PicturePanel* background = nullptr;
        QMenu* backPicturesMenu = nullptr;
    };
    // The options chosen are kept in the user's settings of `session`, where its errors are reported.
    MainWindowView(const Widgets& widgets, MainCommandTable& commands, const Session& session);

    // 0 large icons, 1 small icons, 2 list, 3 details.
    void showMode(int index);
    int viewMode() const { return m_viewIndex; }
    void chooseMenuStyle(int index);
    // The toggles flip the command's tick and apply it; a click on the menu
    // item has already flipped the tick, so the menu runs only the apply step.
    void toggleHot();
    void applyHot();
    void toggleGridLines();
    void applyGridLines();
    void toggleSearchBar();
    // The user showed or hid the search bar: shown, it takes the keys.
    void searchBarAsked();
    void applyShowSearch();
    void toggleBack();
    void applyShowBack();
    // 0 none, 1 to 9 the pictures of Support/MainPic.
    void chooseBackPicture(int index);
    // Items 1 to 9 follow "无图片(&0)"; the load adds them.
    void addBackPictureItems();

signals:
    // The search bar was shown or hidden: the window lays out its working area again.
    void searchBarToggled();

private:
    Widgets m_widgets;
    MainCommandTable& m_commands;
    const Session& m_session;
    UserSettings& m_settings;
    int m_viewIndex = 0;
    int m_styleIndex = 0;
};
