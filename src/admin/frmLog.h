#pragma once

#include "LogQuery.h"

#include <QHash>
#include <QMainWindow>

class HighlightedRow;
class ListView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class RecordSet;
class frmLogDetail;
class frmLogSearch;
class frmMain;

// The operation log viewer: the log one page at a time, newest first, under a
// filter, a keyword or an advanced query, with the detail window, removal,
// feedback and export. Shown modeless over the main window, which stays
// disabled until it closes.
class frmLog : public QMainWindow {
    Q_OBJECT
public:
    explicit frmLog(frmMain* owner = nullptr);
    ~frmLog() override;

    // The open log window, or null.
    static frmLog* instance();
    // Disables the main window and shows the log window over it; an open one
    // comes to the front.
    static void openOver(frmMain* owner);

    // Item data role of column 0: the entry's type.
    enum RowRole { LogTypeRole = Qt::UserRole, LogIdRole = Qt::UserRole + 1 };

    // The list.
    void showList(qint64& thePage);
    void showListAt(qint64 page) { showList(page); }
    void changeModeToSenior();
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

    // Toolbar buttons by key ("Detail", "Remove", ...) and the page menu's items ("First", "Last",
    // "InputPage").
    QAction* command(const QString& key) const;
    QAction* searchTypeItem(const QString& key) const;
    QString statusText(int panel) const; // 1, 3, 4 or 6
    int listMode() const { return m_listMode; }
    QString keyWord() const { return m_keyWord; }
    frmLogDetail* detailWindow() const { return m_detail; }
    frmLogSearch* searchWindow() const { return m_search; }

    // Public state other windows read and write.
    LogQuery SQL;
    qint64 currItem = 0;
    qint64 oldItem = 0;
    qint64 currPage = 1;
    qint64 pageCount = 1;
    bool showDetail = false;
    bool seniorSearchOpened = false;

    ListView* lstView;
    QWidget* picSearch;
    QComboBox* comSelect;
    QComboBox* comPerPage;
    QLabel* Label3;
    QToolButton* toolbarSearch;
    QLineEdit* txtKeyWord;
    QPushButton* cmdClear;
    QPushButton* cmdSearch;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void buildWidgets();
    void buildSearchBar();
    void buildToolBar();
    void buildStatusBar();
    void buildKeys();
    void connectPopupMenu();

    // Load and close.
    void loadWindow();
    void applyStoredGeometry();
    void storeGeometry();
    void presetRowsPerPage();

    // The list.
    qint64 rowsPerPage() const;
    void fillRows(const RecordSet& rows);
    void writeTexts(qint64 total);
    void updatePagingCommands();
    void comSelect_Click(int index);
    void comPerPage_Click(int index);
    void chooseSearchType(const QString& field);
    void txtKeyWord_Change(const QString& text);
    void cmdSearch_Click();
    void cmdClear_Click();
    void applyShowSearch(bool shown);

    // Commands.
    void onRowClicked(QTreeWidgetItem* item);
    void onHighlightChanged();
    void popupMenu(const QPoint& globalPosition);
    void popupMenuAtCurrentRow();
    void setCommandEnabled(const QString& key, const QString& popupItem, bool wanted);
    QList<qint64> selectedIds(bool warningsAndErrorsOnly) const;
    void askPage();

    QHash<QString, QAction*> m_commands;
    QHash<QString, QAction*> m_searchTypes;
    QLabel* m_statusPanels[6] = {};
    frmMain* m_owner = nullptr;
    frmLogDetail* m_detail = nullptr; // child windows, kept while this window lives
    frmLogSearch* m_search = nullptr;
    int m_listMode = 0;
    QString m_searchField;
    QString m_keyWord;
    qint64 m_returnPage = 1;
    bool m_suppressReload = false;
    bool m_typingPending = false;
    bool m_selectingRow = false; // the program, not the user, moves the current row
    HighlightedRow* m_highlight = nullptr;
};
