#pragma once

#include "DrawWindows.h"
#include "ListWindow.h"
#include "ProjectListFilter.h"
#include "RowListModel.h"
#include "Session.h"
#include "SingleInstance.h"

#include <QHash>
#include <functional>
#include <map>
#include <optional>

class HighlightedRow;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;

// The project history: the saved projects one page at a time under a filter,
// a quick search or an advanced query, and every command on one project.
// Shown modeless over the main window, which stays disabled until it closes.
class frmHistory : public ListWindow, public SingleInstance<frmHistory> {
    Q_OBJECT
public:
    // `listStyle` is the owner's list look (grid lines, hot tracking), which this list takes.
    frmHistory(QWidget* owner, const Session& session, const QString& listStyle = QString());

    // Disables the owner and shows the history window over it; an open one
    // comes to the front. Returns the window it opened, null when it brought one back.
    static frmHistory* openOver(QWidget* owner, const Session& session, const QString& listStyle);

    // The connection and user the window and its commands work with.
    const Session& session() const { return m_session; }
    // What the draw windows this window opens take from the main window, and how
    // the main window answers them; the opener hands them in.
    void setDrawWindowLinks(DrawWindowLinks links) { m_drawLinks = std::move(links); }
    const DrawWindowLinks& drawWindowLinks() const { return m_drawLinks; }

    // The commands on the current project that other parts of the program carry
    // out. A command that is not registered stays disabled.
    enum class ProjectCommand {
        ConfirmSupplier,
        ConfirmProject,
        Remove,
        Modify,
        ReSupplier,
        Report,
        SeniorSearch
    };
    Q_ENUM(ProjectCommand)
    using Command = std::function<void(frmHistory*)>;
    static void registerCommand(ProjectCommand which, Command command);
    static bool hasCommand(ProjectCommand which);

    // What column 0 of each row answers: the project number as stored, and whether it is archived.
    enum RowRole { ProjectNumberRole = RowListModel::KeyRole, ArchivedRole = RowListModel::KindRole };
    // The kinds of rows, which choose their pictures.
    enum RowKind : quint8 { OpenProject = 0, ArchivedProject = 1 };

    // The list.
    void showList(qint64& thePage) override;
    void m_Page_Click(int index);
    // Opens the advanced search over this window, or brings the open one to the front.
    void openSeniorSearch();
    // The advanced search's conditions from now on, from the first page.
    void showSearchResult(const ProjectSearch& search);

    // Commands on the current project, the highlighted row; each checks for itself that a row is current.
    void m_Memo_Click();
    void m_Confirm_Supplier_Click();
    void m_Report_Click();
    void runCommand(ProjectCommand which);
    void OutData();

    // A row is current, the one the project commands act on.
    bool hasCurrentRow() const;
    // Takes the current row out of the list without reloading it; the row above
    // it (or the new first row) becomes the current one.
    void removeCurrentRow();
    // The status bar's progress of a slow command, hidden again by hideProgress.
    void showProgress(qint64 done, qint64 total);
    void hideProgress();
    // Makes row `row` (from 1) the current, highlighted one; out of range: none.
    void highlightRow(qint64 row);
    // The project number of row `currItem` as stored; empty when no row is current.
    QString currentProjectNumber() const;
    // Its commands go by menu item name ("m_Memo", "m_Page(3)") or toolbar key ("tb:Memo", "tbm:First").
    QString statusText(int panel) const; // 1..3
    int listMode() const { return picSearch->mode(); }

    // What the list shows, which the export reads; currItem is -1 after a filter without rows.
    ProjectListFilter SQL;

signals:
    // A project was archived or removed: the suppliers' counters and projects changed.
    void projectsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool listKey(const QKeyEvent* key) override;

private:
    Session m_session;
    QString m_listStyle;
    DrawWindowLinks m_drawLinks;
    // The search field menu's "高级搜索" item, which follows the advanced search command.
    QAction* m_seniorSearchItem = nullptr;
    QLabel* lblPage;
    QProgressBar* ProgressBar;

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
    void loadWindow() override;
    void loadFieldCaptions();

    // The list.
    qint64 rowsPerPage() const;
    // Reads rows `offset` to `offset + rows - 1` of the filter into the list.
    void fillRows(const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows);
    void writeStatus(qint64 total, bool empty);
    void updatePagingCommands();
    void keepCurrentRow(qint64 wanted);
    void comSelect_Click(int index) override;
    void comPerPage_Click(qint64 rows) override;
    void txtKeyWord_Emptied() override;
    void m_SelCol_Click();
    void m_ShowSearch_Click();
    void applyShowSearch(bool shown);

    // Commands and their enabling.
    void onHighlightChanged() override;
    void enableCommands();
    void doubleClickAction();
    void popupMenu(const QPoint& globalPosition) override;
    void enableProjectMenu();
    void enableByArchiveState();
    void setCommandEnabled(const QString& name, bool wanted);
    bool isAvailable(const QString& name) const;
    bool rowIsArchived(qint64 row) const;

    static std::map<ProjectCommand, Command>& commands();
    // The command a menu item of that name stands for.
    static std::optional<ProjectCommand> projectCommandNamed(const QString& name);

    QLabel* m_statusPanels[3] = {};
    bool m_isLoading = false;
};
