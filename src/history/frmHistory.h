#pragma once

#include "ProjectQuery.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class HighlightedRow;
class ListView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class RecordSet;
class frmMain;

// The project history: the saved projects one page at a time under a filter,
// a quick search or an advanced query, and every command on one project.
// Shown modeless over the main window, which stays disabled until it closes.
class frmHistory : public QMainWindow {
    Q_OBJECT
public:
    explicit frmHistory(frmMain* owner = nullptr);
    ~frmHistory() override;

    // The open history window, or null.
    static frmHistory* instance();
    // Disables the main window and shows the history window over it; an open
    // one comes to the front.
    static void openOver(frmMain* owner);

    // Commands carried out by other parts of the program, by menu item name:
    // "m_Confirm_Supplier", "m_Confirm_Project", "m_Remove", "m_Modify",
    // "m_Re_Supplier", "m_Report", "m_SeniorSearch". A command that is not
    // registered stays disabled.
    using Command = std::function<void(frmHistory*)>;
    static void registerCommand(const QString& name, Command command);
    static bool hasCommand(const QString& name);

    // Item data roles of column 0 of each row.
    enum RowRole { ProjectNumberRole = Qt::UserRole, ArchivedRole = Qt::UserRole + 1 };

    // The list.
    void showList(qint64& thePage);
    void showListAt(qint64 page) { showList(page); }
    void changeModeToSenior();
    void m_Page_Click(int index);

    // Commands on the current project, the highlighted row; each checks for itself that a row is current.
    void m_Memo_Click();
    void m_Confirm_Supplier_Click();
    void m_Report_Click();
    void runCommand(const QString& name);
    void OutData();

    // Makes row `row` (from 1) the current, highlighted one; out of range: none.
    void highlightRow(qint64 row);
    // The project number of row `currItem` as stored; empty when no row is current.
    QString currentProjectNumber() const;
    // The commands by menu item name ("m_Memo", "m_Page(3)") or toolbar key ("tb:Memo", "tbm:First").
    QAction* command(const QString& name) const;
    QString statusText(int panel) const; // 1..3
    int listMode() const { return m_listMode; }

    // Public state other windows read and write.
    ProjectQuery SQL;
    // The highlighted row, from 1; 0 or less: none (-1 after a query without rows).
    qint64 currItem = 0;
    qint64 oldItem = 0;
    qint64 currPage = 1;
    qint64 pageCount = 1;
    bool seniorSearchOpened = false;

    ListView* lstView;
    QWidget* picSearch;
    QComboBox* comSelect;
    QComboBox* comPerPage;
    QLabel* Label1;
    QLabel* lblPage;
    QToolButton* toolbarSearch;
    QLineEdit* txtKeyWord;
    QPushButton* cmdClear;
    QPushButton* cmdSearch;
    QProgressBar* ProgressBar;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void buildWidgets();
    void buildSearchBar();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void connectPopupMenu();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, const QString& picture,
                        const QKeySequence& shortcut, std::function<void()> handler);

    // Load and close.
    void loadWindow();
    void applyStoredGeometry();
    void storeGeometry();
    void presetRowsPerPage();
    void loadFieldCaptions();

    // The list.
    qint64 rowsPerPage() const;
    void fillRows(const RecordSet& rows);
    void writeStatus(qint64 total, bool empty);
    void updatePagingCommands();
    void keepCurrentRow(qint64 wanted);
    void comSelect_Click(int index);
    void comPerPage_Click(int index);
    void chooseSearchField(const QString& column, const QString& caption);
    void txtKeyWord_Change(const QString& text);
    void cmdSearch_Click();
    void cmdClear_Click();
    void m_SelCol_Click();
    void m_ShowSearch_Click();
    void applyShowSearch(bool shown);

    // Commands and their enabling.
    void onHighlightChanged();
    void enableCommands();
    void doubleClickAction();
    void popupMenu(const QPoint& globalPosition);
    void enableProjectMenu();
    void enableByArchiveState();
    void setCommandEnabled(const QString& name, bool wanted);
    bool isAvailable(const QString& name) const;
    bool rowIsArchived(qint64 row) const;

    static QHash<QString, Command>& commands();

    QHash<QString, QAction*> m_commands;
    QLabel* m_statusPanels[3] = {};
    QHash<QString, QAction*> m_fieldItems;
    frmMain* m_owner = nullptr;
    int m_listMode = 0;
    QString m_searchField;
    QString m_searchWord;
    bool m_isLoading = false;
    HighlightedRow* m_highlight = nullptr;
};
