#pragma once

#include "MainCategoryTree.h"
#include "MainCommand.h"
#include "MainCommandTable.h"
#include "MainListPlace.h"
#include "Session.h"
#include "SingleInstance.h"
#include "SqlQuery.h"
#include "SteppedList.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>

class HighlightedRow;
class ListSearchBar;
class MainSupplierCommands;
class MainSupplierList;
class MainWindowView;
class PicturePanel;
class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SupplierListView;
class frmLogin;

// The main window, the hub of the program: the category tree, the supplier
// list with its search bar and paging, the menus and toolbar that open every
// other window. Opened by a successful login; closed by exit or log-off. The
// window builds the controls, the commands and the rights; its parts do the
// work of the tree, the list, the supplier commands and the view options.
class frmMain : public QMainWindow,
                public SteppedList,
                public SingleInstance<frmMain>,
                public MainListPlace,
                private MainCommandTable {
    Q_OBJECT
public:
    explicit frmMain(const Session& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // The windows of other parts of the program that this window opens. Each
    // part registers how its windows open; a command whose window is not
    // registered stays disabled.
    enum class Window {
        Users,
        ModiPwd,
        Log,
        History,
        InData,
        OutData,
        BackupData,
        Restore,
        AutoBackup,
        ErrorReport,
        MainSearch,
        Rand2,
        CQ,
        Calendar,
        Stat,
        EmailAddress,
        Set,
        Daily,
        News,
        FeedBack,
        NewVersion,
        About,
    };
    using Opener = std::function<void(frmMain*)>;
    static void registerWindow(Window window, Opener opener);
    static bool hasWindow(Window window);
    // The supplier editor and the print sheet act on one supplier. `from` is
    // the list the editor steps through.
    using SupplierCommand = ::SupplierCommand;
    using SupplierAction = std::function<void(frmMain*, qint64 id, SteppedList::Kind from)>;
    static void registerSupplierAction(SupplierCommand command, SupplierAction action);
    static bool hasSupplierAction(SupplierCommand command);

    // The connection and user that the windows this window opens work with.
    const Session& session() const { return m_session; }

    // The window's load; closes the login window at its end. False when the
    // window cannot serve the user: the login then stays.
    bool loadWindow(frmLogin* login);
    void changeCaption(const QString& newCaption);
    // Closes the window and runs the start-up again, as a log-off does but
    // without asking (after the data file was replaced).
    void startOver();

    // Supplier list.
    void showList(qint64& thePage);
    void showListAt(qint64 page);
    // Reads the shown page again after another window changed its suppliers (an
    // archive's counters, say), keeping the current row and the window's enabled state.
    void refreshShownRows();
    void changeModeToSenior();
    // Shows the suppliers that meet the advanced search's conditions.
    void showSearchResult(const SupplierSearch& conditions);
    // Reads the current page again after the supplier editor stored a change,
    // keeping the highlighted row where the page still has it.
    void showListKeepingRow();
    // Shows the first page after suppliers were added from outside the window (an import).
    void showAddedSuppliers();
    void m_Page_Click(int index);

    // Category tree and classes.
    void showTree();
    void TreeView_NodeClick(QTreeWidgetItem* node);
    // The class menu's numbered items: 1 rename, 2 delete, 4 refresh, 6 expand, 7 collapse.
    void m_Class_Click(int index);
    void m_addBigClass_Click();
    void m_addSmallClass_Click();

    // Supplier commands.
    // The supplier menu's numbered items: 0 view, 2 add, 3 modify, 4 delete,
    // 6 refresh, 8 copy, 9 paste, 12 print.
    void m_Supplier_Click(int index);
    void viewCurrentSupplier();
    void modifyCurrentSupplier();
    void viewSupplier(qint64 id, SteppedList::Kind from);
    // 0 shows the clipboard's suppliers, 1 empties it.
    void m_ClipBoard_Click(int index);
    // Prints one supplier's sheet through the registered Print action (the supplier editor's print button).
    void printSupplierById(qint64 id);

    // View options.
    void m_Show_Click(int index);
    void m_menuStyle_Click(int index);
    void m_GridLines_Click();
    void m_ShowSearch_Click();
    void m_show_Back_Click();
    void m_BackPicture_Click(int index);
    void m_Word_Click(int index);

    // The menu items and toolbar buttons.
    using Command = MainCommand;
    // The action of a command; null only for the background pictures 1 to 9 before the load adds them.
    QAction* command(Command which) const override;
    QTreeWidgetItem* nodeByKey(const QString& key) const;
    QTreeWidgetItem* nodeAt(int index) const; // 1-based, in the tree's build order
    // The classes of the category tree in node order: the big classes (kind 'B'),
    // or the small classes (kind 'S') under the node `parentIndex`.
    using ClassNode = MainCategoryTree::ClassNode;
    QList<ClassNode> classNodes(QChar kind, int parentIndex = 0) const;
    QString statusText(int panel) const; // 1..3

    // The supplier editor steps through the list.
    qint64 stepRowCount() const override;
    qint64 stepCurrentRow() const override { return currItem; }
    std::optional<qint64> stepTo(bool previous) override;
    const QList<qint64>& clipboard() const;
    int currentViewMode() const;
    int splitterLeftTwips() const;
    void setSplitterLeftTwips(double twips);

    // Opens this window as its part registered it; nothing if it is not registered.
    void openRegistered(Window window);

    // The window title the list windows opened from here take, and the error report
    // waiting for the feedback page; the list's place is in MainListPlace.
    QString softCaption;
    QString strFeedBack;

    QTimer tmrNew;
    QTimer tmrFeedBack;

    // The list windows show their lists in the main list's look.
    QString listStyleSheet() const;
    // The progress bar of the status bar, for work the main window's commands start.
    QProgressBar* progressBar() const { return ProgressBar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void buildWidgets();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    // The parts that work on the controls, and the signals between them.
    void buildParts();
    QAction* addCommand(QMenu* menu, Command which, const QString& caption,
                        const QString& iconKey = QString(), const QKeySequence& shortcut = QKeySequence());
    void registerCommand(Command which, QAction* action) override;
    void connectCommand(Command which, std::function<void()> handler);

    // Rights and command states.
    void applyUserLevel() override;
    void enableCommand(Command which, bool wanted) override;
    bool allowedByLevel(Command which) const;
    bool requireLevel(int level) const override;

    // Loading and closing.
    bool loadUserSettings();
    void storeSettings();
    void fillSearchBar();
    void tmrNew_Timer();
    void tmrFeedBack_Timer();
    void layOut();
    void onSplitterMoved();

    // Other commands.
    void m_ReLogin_Click();

    static std::map<Window, Opener>& openers();
    static std::map<SupplierCommand, SupplierAction>& supplierActions();
    void runSupplierAction(SupplierCommand command, qint64 id,
                           SteppedList::Kind from = SteppedList::Kind::MainList);

    // Controls, named as the program names them.
    QTreeWidget* TreeView;
    SupplierListView* lstView;
    QListView* lstIcons;
    ListSearchBar* picSearch;
    PicturePanel* picBack;
    QProgressBar* ProgressBar;

    std::array<QAction*, MainCommands::kCount> m_commands{};
    QMenu* m_SupplierMenu = nullptr;
    QMenu* m_ClassMenu = nullptr;
    QMenu* m_BackPicturesMenu = nullptr;
    QMenu* m_PageButtonMenu = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QStackedWidget* m_workStack = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_statusPanels[4] = {};
    QLabel* m_stepLabel = nullptr;

    Session m_session;
    HighlightedRow* m_listHighlight = nullptr;
    double m_splitterLeft = 2350;
    bool m_keepStoredSettings = false; // the data file was replaced: nothing of this session is stored

    // The parts of the window's work, over the controls above; each reports by signals the window connects.
    std::unique_ptr<MainCategoryTree> m_tree;
    std::unique_ptr<MainSupplierList> m_list;
    std::unique_ptr<MainSupplierCommands> m_supplierCommands;
    std::unique_ptr<MainWindowView> m_view;
};
