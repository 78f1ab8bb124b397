#pragma once

#include "MainCommand.h"
#include "Session.h"
#include "SingleInstance.h"
#include "SqlQuery.h"
#include "SteppedList.h"
#include "SupplierListFilter.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <map>

class HighlightedRow;
class ListSearchBar;
class LoadDisabling;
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
// other window. Opened by a successful login; closed by exit or log-off.
class frmMain : public QMainWindow, public SteppedList, public SingleInstance<frmMain> {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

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
    // The supplier editor and the print sheet act on one supplier: View, Add
    // (id 0), Modify and Print. Modify stands for the editor window as a whole.
    // `theFrm` names the list window the editor steps through ("frmMain",
    // "frmResult", "frmConfirmSupplier").
    enum class SupplierCommand { View, Add, Modify, Print };
    using SupplierAction = std::function<void(frmMain*, qint64 id, const QString& theFrm)>;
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
    void showListAt(qint64 page) { showList(page); }
    // Reads the shown page again after another window changed its suppliers (an
    // archive's counters, say), keeping the current row and the window's enabled state.
    void refreshShownRows();
    void changeModeToSenior();
    void resetSearch();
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
    void addSupplier();
    void modifyCurrentSupplier();
    void refreshList();
    void printCurrentSupplier();
    void viewSupplier(qint64 id, const QString& theFrm);
    void enableSupplierMenu();
    // 0 shows the clipboard's suppliers, 1 empties it.
    void m_ClipBoard_Click(int index);

    // View options.
    void m_Show_Click(int index);
    void m_menuStyle_Click(int index);
    void m_Hot_Click();
    void m_GridLines_Click();
    void m_ShowSearch_Click();
    void m_show_Back_Click();
    void m_BackPicture_Click(int index);
    void m_Word_Click(int index);

    // The menu items and toolbar buttons.
    using Command = MainCommand;
    // The action of a command; null only for the background pictures 1 to 9 before the load adds them.
    QAction* command(Command which) const;
    QTreeWidgetItem* nodeByKey(const QString& key) const;
    QTreeWidgetItem* nodeAt(int index) const; // 1-based, in the tree's build order
    int indexOfNode(const QTreeWidgetItem* node) const;
    // The classes of the category tree in node order: the big classes (kind 'B'),
    // or the small classes (kind 'S') under the node `parentIndex`.
    struct ClassNode {
        qint64 id = 0;
        int nodeIndex = 0;
        QString name;
    };
    QList<ClassNode> classNodes(QChar kind, int parentIndex = 0) const;
    QString statusText(int panel) const; // 1..3

    // The supplier editor steps through the list.
    qint64 stepRowCount() const override;
    qint64 stepCurrentRow() const override { return currItem; }
    std::optional<qint64> stepTo(bool previous) override;
    const QList<qint64>& clipboard() const { return clipboardIDs; }
    int currentViewMode() const { return m_viewIndex; }
    int splitterLeftTwips() const;
    void setSplitterLeftTwips(double twips);

    // Opens this window as its part registered it; nothing if it is not registered.
    void openRegistered(Window window);

    // Public state other windows read and write.
    QString softCaption;
    qint64 currBig = 0;
    qint64 currSmall = 0;
    // The tree's node or the advanced search the list stands on.
    SupplierListFilter::Scope SQL;
    // The list's filter as the last load ran it; empty before the first load.
    std::optional<SupplierListFilter> outSQL;
    qint64 oldItem = 0;
    qint64 currItem = 0;
    qint64 currPage = 1;
    qint64 pageCount = 1;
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
    QAction* addCommand(QMenu* menu, Command which, const QString& caption,
                        const QString& iconKey = QString(), const QKeySequence& shortcut = QKeySequence());
    // Keeps `action` as the command's action; its object name is left as it is.
    void registerCommand(Command which, QAction* action);
    void connectCommand(Command which, std::function<void()> handler);

    // Rights and command states.
    void applyUserLevel();
    void enableCommand(Command which, bool wanted);
    bool allowedByLevel(Command which) const;
    bool requireLevel(int level) const;
    void enableBySelection();
    void updatePagingCommands();
    // Adds the suppliers with these IDs (ascending) to the list, in the list's columns.
    void fillList(const qint64* ids, size_t count, qint64 total,
                  const QHash<QString, QHash<qint64, QString>>& lookups, LoadDisabling& disabling);

    // Loading and closing.
    bool loadUserSettings();
    void storeSettings();
    void fillSearchBar();
    void tmrNew_Timer();
    void tmrFeedBack_Timer();
    void layOut();
    void applyHot();
    void applyGridLines();
    void applyShowSearch();
    void applyShowBack();
    void onSplitterMoved();

    // Supplier list.
    void onListCurrentChanged();
    void showSupplierMenu(const QPoint& globalPosition);
    void comSelect_Click(int index);
    void comPerPage_Click(qint64 rows);
    void txtKeyWord_Emptied();
    void cmdSearch_Click();
    void m_SelCol_Click();
    void selectRow(qint64 row);
    int rowCount() const;
    qint64 rowId(int row) const;
    QList<qint64> selectedIds() const;

    // Tree and classes.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, qint64 sort);
    void renameClass();
    void deleteClass();
    // Reads the tree again and shows all suppliers.
    void reloadTree();
    void expandTree();
    // Closes every class, leaving the root open.
    void collapseTree();
    bool askClassName(const QString& prompt, const QString& title, QString& name, int& sort);
    bool isDuplicateClass(const QString& name, QTreeWidgetItem* parent, const QTreeWidgetItem* except) const;
    void showClassMenu(const QPoint& globalPosition);
    void onTreeHighlightChanged();
    QTreeWidgetItem* highlightedClassNode() const;

    // Supplier commands.
public:
    qint64 currentRowId() const;

private:
    void copySuppliers();
    void pasteSuppliers();
    void deleteSuppliers();
    void showClipboard();
    void clearClipboard();

    // Other commands.
    void m_ReLogin_Click();
    void startAccessory(bool textEditor);
    void m_DefinePic_Click();
    void addBackPictureItems();
    void m_Web_Click();

    static std::map<Window, Opener>& openers();
    static std::map<SupplierCommand, SupplierAction>& supplierActions();
    void runSupplierAction(SupplierCommand command, qint64 id,
                           const QString& theFrm = QStringLiteral("frmMain"));

    // Controls, named as the program names them.
    QTreeWidget* TreeView;
    SupplierListView* lstView;
    QListView* lstIcons;
    ListSearchBar* picSearch;
    QLabel* lblPage;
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
    QList<QTreeWidgetItem*> m_nodeOrder;

    Session m_session = Session::program();
    QList<qint64> clipboardIDs;
    bool ignoreComboClick = true;
    bool treeClickedOnce = false;
    QTreeWidgetItem* m_bigNode = nullptr;
    QTreeWidgetItem* m_smallNode = nullptr;
    QTreeWidgetItem* m_currNode = nullptr;
    HighlightedRow* m_listHighlight = nullptr;
    int m_viewIndex = 0;
    int m_styleIndex = 0;
    double m_splitterLeft = 2350;
    bool m_loading = false;
    bool m_keepStoredSettings = false; // the data file was replaced: nothing of this session is stored

public:
    // Prints one supplier's sheet through the registered Print action (the supplier editor's print button).
    void printSupplierById(qint64 id);
};
