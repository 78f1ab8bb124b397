#pragma once

#include "MainCommandTable.h"
#include "MainListPlace.h"
#include "Session.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <optional>

class HighlightedRow;
class ListSearchBar;
class LoadDisabling;
class QElapsedTimer;
class QLabel;
class QProgressBar;
class QWidget;
class SupplierListView;
class SupplierSearch;

// The main window's supplier list: loads a page of the suppliers the tree's
// node or the advanced search chose, with the search bar's status filter,
// rows per page and quick search, and keeps the paging commands and the
// status bar's counts in step.
class MainSupplierList : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        SupplierListView* list = nullptr;
        ListSearchBar* searchBar = nullptr;
        // The highlighted row of the list, in every view of it.
        HighlightedRow* highlight = nullptr;
        // The status bar's panels 1 to 3: the class, the count, the page.
        QLabel* statusPanels[3] = {};
        QProgressBar* progressBar = nullptr;
    };
    // `window` is disabled while a page loads and owns the boxes the list opens.
    MainSupplierList(QWidget* window, const Widgets& widgets, const Session& session, MainListPlace& place,
                     MainCommandTable& commands);

    void showList(qint64& thePage);
    void showListAt(qint64 page) { showList(page); }
    // Reads the shown page again, keeping the current row and the window's enabled state.
    void refreshShownRows();
    // Reads the current page again, keeping the highlighted row where the page still has it.
    void showListKeepingRow();
    void changeModeToSenior();
    void resetSearch();
    // Shows the suppliers that meet the advanced search's conditions.
    void showSearchResult(const SupplierSearch& conditions);
    // The page menu's numbered items: 0 previous, 1 next, 3 first, 4 last, 6 input.
    void pageCommand(int index);
    // Lets the user choose the list's columns, then shows the page in them.
    void chooseColumns();

    // The filter box and the rows-per-page box act only when the user picks in them.
    void setBoxesIgnored(bool ignored) { m_ignoreComboClick = ignored; }
    // While the window loads, an emptied search word does not show the list.
    void setLoading(bool loading) { m_loading = loading; }

    int rowCount() const;
    qint64 rowId(int row) const; // row from 1
    void selectRow(qint64 row);
    // The supplier of the highlighted row; 0 when none is.
    qint64 currentRowId() const;
    QList<qint64> selectedIds() const;
    // Moves the highlight one row for the supplier editor; the supplier reached.
    std::optional<qint64> stepTo(bool previous);

signals:
    // A page was shown: the supplier commands follow its rows.
    void pageShown();
    // The highlighted row moved or was set again.
    void highlightMoved();
    // The filter box was used while an advanced search was shown: the tree's node is chosen again.
    void advancedSearchLeft();

private:
    // Adds the suppliers with these IDs (ascending) to the list, in the list's columns,
    // letting the window's events through now and then while `sinceEvents` says it waited.
    void fillList(const qint64* ids, size_t count, qint64 total,
                  const QHash<QString, QHash<qint64, QString>>& lookups, LoadDisabling& disabling,
                  QElapsedTimer& sinceEvents);
    void updatePagingCommands();
    void onCurrentChanged();
    void filterChosen(int index);
    void rowsPerPageChosen(qint64 rows);
    void wordEmptied();

    QWidget* m_window;
    Widgets m_widgets;
    Session m_session;
    MainListPlace& m_place;
    MainCommandTable& m_commands;
    bool m_ignoreComboClick = true;
    bool m_loading = false;
};
