#pragma once

#include "ListWindow.h"
#include "LogQuery.h"
#include "RowListModel.h"
#include "Session.h"
#include "SingleInstance.h"

#include <QHash>

class HighlightedRow;
class QAction;
class QLabel;
class frmLogDetail;
class frmLogSearch;

// The operation log viewer: the log one page at a time, newest first, under a
// filter, a keyword or an advanced query, with the detail window, removal,
// feedback and export. Shown modeless over the main window, which stays
// disabled until it closes.
class frmLog : public ListWindow, public SingleInstance<frmLog> {
    Q_OBJECT
public:
    // What the window takes from its owner: the look of the owner's list (grid
    // lines, hot tracking) and the program's caption, which the title shows.
    struct OwnerLook {
        QString listStyle;
        QString caption;
    };
    frmLog(QWidget* owner, const Session& session, const OwnerLook& look = {});

    // Disables the owner and shows the log window over it; an open one comes to the front.
    static void openOver(QWidget* owner, const Session& session, const OwnerLook& look);

    // What column 0 of each row answers: the entry's type (a RowKind) and number.
    enum RowRole { LogTypeRole = RowListModel::KindRole, LogIdRole = RowListModel::IdRole };
    // The kinds of rows, which choose their pictures: the entry's type.
    enum RowKind : quint8 { MessageEntry = 1, WarningEntry = 2, ErrorEntry = 3 };

    // The list.
    void showList(qint64& thePage) override;
    void changeModeToSenior() override;
    // The advanced search's query from now on, from the first page.
    void showSearchResult(const LogQuery& query);
    void SelCol();

    // Commands on the listed entries.
    void lstView_DblClick();
    void Remove();
    void feedBack();
    void OutData();
    void openSeniorSearch();
    // Previous (0), next (1), first (3), last (4) page and the page prompt (6).
    void pageCommand(int index);
    void commandEnabling();
    // Makes a row (from 1) the one selected and current row.
    void selectRow(qint64 row);

    // Its commands are the toolbar buttons by key ("Detail", "Remove", ...) and the page menu's
    // items ("First", "Last", "InputPage").
    QAction* searchTypeItem(const QString& key) const;
    QString statusText(int panel) const; // 1, 3, 4 or 6
    int listMode() const { return picSearch->mode(); }
    QString keyWord() const { return picSearch->word(); }
    frmLogDetail* detailWindow() const { return m_detail; }
    frmLogSearch* searchWindow() const { return m_search; }

    // The query shown, which the export reads, and whether the detail window follows the list.
    LogQuery SQL;
    bool showDetail = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool listKey(const QKeyEvent* key) override;

private:
    Session m_session;
    OwnerLook m_look;

    // The detail window's steps and its closing.
    void stepDetail(int direction);
    void detailClosed();

    // Building the window.
    void buildWidgets();
    void buildSearchBar();
    void buildToolBar();
    void buildStatusBar();
    void buildKeys();
    void connectPopupMenu();

    // Load and close.
    void loadWindow() override;

    // The list.
    qint64 rowsPerPage() const;
    // Reads rows `offset` to `offset + rows - 1` of the query into the list.
    // `answered`: the page's entry numbers when the database answered them in the log copy's stead.
    void fillRows(const LogQuery& query, qint64 total, qint64 offset, qint64 rows,
                  const std::vector<qint64>* answered = nullptr);
    // `counted` false: the first page was shown before the count, which follows.
    void writeTexts(qint64 total, bool counted = true);
    // Writes the count once the log is in memory, unless the list shows another by then.
    void countWhenLoaded(quint64 shown);
    void updatePagingCommands();
    void comSelect_Click(int index) override;
    void comPerPage_Click(qint64 rows) override;
    void txtKeyWord_Emptied() override;
    void cmdSearch_Click() override;
    void applyShowSearch(bool shown);

    // Commands.
    void onRowClicked(const QModelIndex& index);
    void keepKeysAfterDetail();
    void onHighlightChanged() override;
    void popupMenu(const QPoint& globalPosition) override;
    void setCommandEnabled(const QString& key, const QString& popupItem, bool wanted);
    QList<qint64> selectedIds(bool warningsAndErrorsOnly) const;
    void askPage();

    QLabel* m_statusPanels[6] = {};
    frmLogDetail* m_detail = nullptr; // child windows, kept while this window lives
    frmLogSearch* m_search = nullptr;
    qint64 m_returnPage = 1;
    bool m_suppressReload = false;
    quint64 m_listShown = 0; // raised at every showing of the list
    bool m_typingPending = false;
    bool m_selectingRow = false; // the program, not the user, moves the current row
};
