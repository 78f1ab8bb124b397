// The supplier list of the main window: loading a page, paging, the status
// filter, rows per page and the quick search.
#include "frmMain.h"

#include "AnswerSource.h"
#include "AppError.h"
#include "Database.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "ListCellText.h"
#include "ListColumns.h"
#include "ListPaging.h"
#include "ListSearchBar.h"
#include "LoadDisabling.h"
#include "RowListModel.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierListView.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"
#include "UserSettings.h"
#include "WaitNotice.h"
#include "frmSelCol.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

// Loads one page of the supplier list and writes the page it actually shows back into thePage. It
// takes the ids from a memory index or a held search when either can answer, and otherwise from a
// count query and a page query. It then fills the rows and sets the status panels, the page label
// and the command states.
void frmMain::showList(qint64& thePage) {
    using namespace SupplierListQuery;
    // Declared outside the try so that the error report can carry the statement that was running
    // when the failure came; it stays empty if the failure comes before the query text is taken.
    QString runningSql;
    try {
        // Names for the ID columns on show.
        const QHash<QString, QHash<qint64, QString>> lookups =
            referenceNames(m_session.db(), lstView->columnKeys());
        lstView->arrangeColumnsByTag();

        // The filter joins the SQL held by the window with the search bar's mode, field and word.
        // The same filter yields the query, the index filter and the held search used below.
        const SupplierListFilter filter{SQL, picSearch->mode(), picSearch->field(), picSearch->word()};
        const SqlQuery query = filter.query();
        if (filter.listMode == SupplierListFilter::AdvancedSearch)
            m_statusPanels[0]->setText(QStringLiteral("高级搜索"));
        runningSql = query.selectText();
        outSQL = filter;
        lstView->rows()->clearRows();
        LoadDisabling disabling(this);

        // The rows to show: from the memory copies when they can answer, else by query.
        std::shared_ptr<const std::vector<qint64>> matching;
        // The WaitNotice lives in this branch's scope. The callback creates it only when the index
        // must make the caller wait, after letting the disabled window paint. The notice closes as
        // soon as the ids are back and the branch ends.
        if (const std::optional<SupplierSearchIndex::Filter> held = filter.indexFilter()) {
            std::optional<WaitNotice> notice;
            matching = SupplierSearchIndex::shared().matchingIdsOrWait(*held, [this, &notice, &disabling] {
                disabling.beforePainting();
                notice.emplace(this, waitingForRegisterText());
            });
        } else if (const std::optional<SupplierSearch::Held> search = filter.heldSearch()) {
            // When heldIds gives nothing, matching stays null and the total and page ids come from
            // the query instead.
            if (std::optional<std::vector<qint64>> ids = SupplierSearch::heldIds(
                    *search, m_session.db(), SupplierSearchIndex::shared(), SupplierDrawIndex::shared()))
                matching = std::make_shared<const std::vector<qint64>>(std::move(*ids));
        } else {
            SupplierSearchIndex::shared().prepare();
        }
        // With ids in memory the total is their count, so no count query runs.
        const qint64 total =
            matching ? qint64(matching->size()) : SupplierListQuery::count(m_session.db(), query);
        // A stored rows-per-page of zero or less falls back to 20.
        const qint64 perPage = userSettings.perPageMain > 0 ? userSettings.perPageMain : 20;
        const Page page = SupplierListQuery::page(total, perPage, thePage);
        pageCount = page.pageCount;
        // An empty result shows page 1 with no current row. thePage is left as passed, and the
        // list stays as cleared above.
        if (total == 0) {
            currPage = 1;
            currItem = -1;
        } else {
            // page.page, not the requested number, is the page shown. It is written back so the
            // caller's variable matches currPage.
            thePage = page.page;
            currPage = page.page;
            std::vector<qint64> queried;
            if (!matching)
                queried = pageIds(m_session.db(), query, total, page);
            // With ids in memory, the page is a window into the shared vector that starts at
            // page.offset and holds page.rows ids; the shared_ptr keeps that vector alive through
            // fillList. From the query, pageIds returns only this page's ids.
            const qint64* ids = matching ? matching->data() + page.offset : queried.data();
            const size_t count = matching ? size_t(page.rows) : queried.size();
            fillList(ids, count, total, lookups, disabling);
        }
        // Enabled again, the window gives the keyboard back to the control that had it.
        disabling.end();

        // A non-empty page always selects its first row. For example, 45 suppliers on page 3 read
        // "共 45 个" and "第 3 页 | 共 N 页", with N from pageCount.
        if (rowCount() > 0) {
            selectRow(1);
            m_statusPanels[1]->setText(QStringLiteral("共 ") + QString::number(total) +
                                       QStringLiteral(" 个"));
            m_statusPanels[2]->setText(QStringLiteral("第 ") + QString::number(currPage) +
                                       QStringLiteral(" 页 | 共 ") + QString::number(pageCount) +
                                       QStringLiteral(" 页"));
        } else {
            m_statusPanels[1]->setText(QStringLiteral("共 0 个"));
            m_statusPanels[2]->setText(QStringLiteral("第 0 页 | 共 0 页"));
        }
        // The label beside the list shows only when there are two or more pages, and its tooltip
        // repeats the total panel.
        if (pageCount >= 2) {
            lblPage->setText(QStringLiteral("第") + QString::number(currPage) + QStringLiteral("页 | 共") +
                             QString::number(pageCount) + QStringLiteral("页"));
            lblPage->setToolTip(m_statusPanels[1]->text());
        } else {
            lblPage->clear();
            lblPage->setToolTip(QString());
        }
        updatePagingCommands();
        enableSupplierMenu();
        enableBySelection();
    } catch (const AppError& error) {
        // fillList may have left the bar visible when the failure came, so it is hidden here.
        ProgressBar->setVisible(false);
        reportError(error, {QStringLiteral("主窗体-显示供应商列表"), runningSql, this, ReportVariant::Full});
    }
}

void frmMain::fillList(const qint64* ids, size_t count, qint64 total,
                       const QHash<QString, QHash<qint64, QString>>& lookups, LoadDisabling& disabling) {
    // The bar counts the rows of the page against all rows of the query.
    ProgressBar->setRange(0, int(std::min<qint64>(total + 1, INT_MAX)));
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);

    // Only the columns on show are read: ID, Name and Enabled, then each column
    // of the list that names a Supplier column, in the data file's spelling.
    const QStringList known = SupplierListQuery::supplierColumns(m_session.db());
    QStringList selected{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Enabled")};
    const int columns = lstView->columnCountOfHeaders();
    // source maps each list column to its index in the selected columns, with -1 for a column that
    // has no data column. Column 0 is never mapped: it always shows the Name cell added first for
    // each row. The vectors have at least one slot even when the list has no headers.
    std::vector<int> source(size_t(std::max(columns, 1)), -1);
    std::vector<const QHash<qint64, QString>*> lookupOf(source.size(), nullptr);
    for (int column = 1; column < columns; ++column) {
        const ListColumnLayout::Column& header = lstView->columnAt(column);
        // Name is already the second selected column, so a Name header in any other column gets an
        // empty cell.
        if (header.key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0)
            continue;
        // The match ignores case, but the data file's spelling is what gets selected. For example,
        // header "city" with known "City" selects "City"; if it is the first extra column, its
        // source index is 3.
        const auto name = std::find_if(known.begin(), known.end(), [&header](const QString& candidate) {
            return candidate.compare(header.key, Qt::CaseInsensitive) == 0;
        });
        if (name == known.end())
            continue;
        source[size_t(column)] = int(selected.size());
        selected << *name;
        // The reference names are looked up by the header key exactly as the header spells it.
        const auto lookup = lookups.constFind(header.key);
        if (lookup != lookups.constEnd())
            lookupOf[size_t(column)] = &*lookup;
    }
    // The names of the reference columns as UTF-8, as the rows keep their cells.
    std::vector<QHash<qint64, QByteArray>> names(source.size());
    // Each reference column's names are turned into UTF-8 once, not once per row.
    for (size_t column = 0; column < source.size(); ++column) {
        if (const QHash<qint64, QString>* lookup = lookupOf[column])
            for (auto name = lookup->constBegin(); name != lookup->constEnd(); ++name)
                names[column].insert(name.key(), name.value().toUtf8());
    }
    const auto view = [](const QByteArray& text) {
        return std::string_view(text.constData(), size_t(text.size()));
    };
    // The bar moves in steps, at most ten a second: each step paints it.
    QElapsedTimer sinceStep;
    sinceStep.start();
    bool stepped = false;
    QByteArray realText;
    RowListModel::Rows rows(columns, count);
    SupplierListQuery::forEachSupplier(m_session.db(), ids, count, selected, [&](const RowView& row) {
        // The third selected column, Enabled, decides the row's state: any non-zero value is
        // Enabled, and zero is Paused.
        rows.addRow(row.integer(0),
                    row.integer(2) != 0 ? SupplierListView::Enabled : SupplierListView::Paused);
        const auto [name, length] = row.utf8View(1);
        rows.addCell(std::string_view(name, size_t(length)));
        for (int column = 1; column < rows.columns(); ++column) {
            const int from = source[size_t(column)];
            if (from < 0) {
                rows.addCell(std::string_view());
            } else if (lookupOf[size_t(column)]) {
                const QHash<qint64, QByteArray>& lookup = names[size_t(column)];
                // A null reference, or an id with no name, gives an empty cell.
                const auto found = row.isNull(from) ? lookup.constEnd() : lookup.constFind(row.integer(from));
                rows.addCell(found == lookup.constEnd() ? std::string_view() : view(*found));
            } else {
                // realText is the same QByteArray for every plain cell of every row.
                rows.addCell(listCellUtf8(row, from, realText));
            }
        }
        // The clock is read only once every 256 rows, so most rows pay nothing for the bar. A step
        // happens at 256, 512 and so on, and only when 100 ms or more have passed since the last
        // step.
        if (rows.count() % 256 == 0 && sinceStep.elapsed() >= 100) {
            disabling.beforePainting();
            ProgressBar->setValue(int(std::min<qint64>(qint64(rows.count()), INT_MAX)));
            sinceStep.restart();
            stepped = true;
        }
    });
    // A long load lets events through once the reading is over (a handler must
    // not write to the file while a statement of the list is still open on it),
    // so that the window shows it is alive. A quick one does not: that would
    // paint the whole window once more, disabled, before the rows are in.
    if (stepped)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The rows go into the model in one move, only after every row has been read.
    lstView->rows()->setRows(std::move(rows));
    ProgressBar->setVisible(false);
}

void frmMain::updatePagingCommands() {
    // The menu and toolbar versions of Previous and of Next follow the same state, so they cannot
    // disagree.
    const SupplierListQuery::PagingState state = SupplierListQuery::pagingState(currPage, pageCount);
    for (Command which : {Command::PagePrevious, Command::ToolPrevious})
        enableCommand(which, state.previous);
    for (Command which : {Command::PageNext, Command::ToolNext})
        enableCommand(which, state.next);
    enableCommand(Command::PageFirst, state.first);
    enableCommand(Command::PageLast, state.last);
}

void frmMain::changeModeToSenior() {
    picSearch->setMode(SupplierListFilter::AdvancedSearch);
}

void frmMain::resetSearch() {
    picSearch->setMode(SupplierListFilter::AllSuppliers);
    picSearch->setWord({});
    // The flag is raised around setCurrentIndex so that comSelect_Click ignores the change and
    // does not reload the list in the middle of the reset.
    ignoreComboClick = true;
    picSearch->filterBox()->setCurrentIndex(0);
    ignoreComboClick = false;
}

void frmMain::m_Page_Click(int index) {
    // When pageCommandTarget gives no page, nothing is shown.
    if (const std::optional<qint64> page = pageCommandTarget(index, currPage, pageCount, 1))
        showListAt(*page);
}

void frmMain::comSelect_Click(int index) {
    if (ignoreComboClick)
        return;
    // In advanced search the filter box does not filter the list. The class choice is cleared and
    // the current node, or the node keyed "A" when there is none, is clicked again.
    if (picSearch->mode() == SupplierListFilter::AdvancedSearch) {
        currBig = currSmall = 0;
        TreeView_NodeClick(m_currNode ? m_currNode : nodeByKey(QStringLiteral("A")));
        return;
    }
    // The list reloads only when chooseFilter reports a change of filter.
    if (picSearch->chooseFilter(index))
        showListAt(1);
}

void frmMain::comPerPage_Click(qint64 rows) {
    if (ignoreComboClick)
        return;
    QComboBox* box = picSearch->rowsPerPageBox();
    // The box stays disabled while the list reloads. The list then goes back to page 1, since the
    // old page number may not exist at the new size.
    box->setEnabled(false);
    userSettings.perPageMain = qint32(rows);
    showListAt(1);
    box->setEnabled(true);
    box->setFocus();
}

void frmMain::txtKeyWord_Emptied() {
    // While the window loads, emptying the word does not reload the list.
    if (!m_loading)
        showListAt(1);
}

// The bar has the word in force.
void frmMain::cmdSearch_Click() {
    showListAt(1);
}

int frmMain::rowCount() const {
    return lstView->rows()->rowCount();
}

qint64 frmMain::rowId(int row) const {
    // Rows here are 1-based, while the model counts from 0.
    return lstView->rows()->idAt(row - 1);
}

void frmMain::selectRow(qint64 row) {
    // A row outside 1..rowCount() is ignored and leaves the highlight where it was.
    if (row >= 1 && row <= rowCount())
        m_listHighlight->setPosition(row);
}

void frmMain::onListCurrentChanged() {
    const qint64 row = m_listHighlight->position();
    // Only a list with no rows turns a position below 1 into -1. When rows exist, the position is
    // taken as it stands.
    currItem = row >= 1 || rowCount() > 0 ? row : -1;
    enableBySelection();
}

QList<qint64> frmMain::selectedIds() const {
    // A row counts by its first column: the icon views select no other.
    std::vector<int> rows;
    // Ranges that do not start at column 0 are skipped. The rows of overlapping ranges are then
    // sorted and deduplicated, so each id appears once, in row order.
    for (const QItemSelectionRange& range : lstView->selectionModel()->selection()) {
        if (range.left() == 0)
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint64> ids;
    ids.reserve(qsizetype(rows.size()));
    for (const int row : rows)
        ids << rowId(row + 1);
    return ids;
}

void frmMain::refreshShownRows() {
    // The list is refreshed under a pseudo-modal window, which keeps this one disabled.
    const bool wasEnabled = isEnabled();
    const qint64 previous = currItem;
    showListAt(currPage);
    if (previous >= 1 && previous <= rowCount()) {
        selectRow(previous);
        enableBySelection();
    }
    setEnabled(wasEnabled);
}

void frmMain::m_SelCol_Click() {
    try {
        // The layout is stored before the dialog opens. A cancelled dialog returns without
        // touching the list.
        saveListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), lstView);
        if (!frmSelCol::SelCol(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), this))
            return;
        const qint64 previous = currItem;
        // The new columns are read before the page reloads, because fillList selects its data
        // columns from the list's headers.
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), lstView);
        showListAt(currPage);
        if (previous >= 1 && previous <= rowCount())
            selectRow(previous);
        lstView->setFocus();
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("主窗体-选择列详细信息"), QString(), this, ReportVariant::Full});
    }
}
