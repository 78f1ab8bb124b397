// The entry list of the log window: loading a page, the filter, rows per page,
// the keyword search, advanced mode and the column chooser.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Database.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "ListColumns.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "RecentValues.h"
#include "RowListView.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "WaitNotice.h"
#include "frmSelCol.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <optional>

// A setting of 0 or less gives 30 rows.
qint64 frmLog::rowsPerPage() const {
    return m_session.settings().perPageLog > 0 ? m_session.settings().perPageLog : 30;
}

// Users below SuperAdministrator have their field and word forced to their own name. Advanced mode
// reuses SQL, the query set by showSearchResult. Every other mode builds the query from the
// filter, the field, the word and today's date.
void frmLog::showList(qint64& thePage) {
    try {
        lstView->rows()->clearRows();
        lstView->arrangeColumnsByTag();
        if (m_session.userLevel() < SuperAdministrator) {
            picSearch->setField(QStringLiteral("userName"));
            picSearch->setWord(m_session.userName());
        }
        const int mode = picSearch->mode();
        LogQuery query = mode == LogListQuery::AdvancedSearch
                             ? SQL
                             : LogListQuery::listQuery(mode, picSearch->field(), picSearch->word(),
                                                       m_session.userName(), currentDateTime().date());
        // Below level 3 a user sees only the own entries, whatever the list shows.
        query.ownerName = m_session.userLevel() < SuperAdministrator ? m_session.userName() : QString();
        SQL = query;
        // While the log is being read into memory, the database answers at once,
        // under the busy pointer and the status text.
        std::optional<WaitNotice> notice;
        const std::optional<LogListQuery::AnsweredPage> answered = LogListQuery::answerFirst(
            m_session.db(), m_session.copy<LogSearchIndex>(), query,
            [perPage = rowsPerPage(), wanted = thePage](qint64 total) {
                const SupplierListQuery::Page page = SupplierListQuery::page(total, perPage, wanted);
                return std::pair<qint64, qint64>(page.offset, page.rows);
            },
            [&] { notice.emplace(this, QStringLiteral("正在载入操作日志，请稍候...")); },
            thePage == 1 ? rowsPerPage() : 0);
        // Any busy notice the callback started ends here, before the rows are read.
        notice.reset();
        // When the database did not answer, the total comes from a separate count.
        const qint64 total =
            answered ? answered->total
                     : LogListQuery::countRows(m_session.db(), m_session.copy<LogSearchIndex>(), query);
        const SupplierListQuery::Page page = SupplierListQuery::page(total, rowsPerPage(), thePage);
        pageCount = page.pageCount;
        // Raised on every showing, so a count still polling for an earlier list sees the mismatch
        // and drops out.
        ++m_listShown;
        // Only the first page was read: the count follows once the log is in memory, and
        // meanwhile the next page can be asked for.
        const bool countToFollow = answered && !answered->counted;
        // With the total unknown, pageCount 2 keeps Next and Last enabled on page 1.
        if (countToFollow)
            pageCount = 2;
        // An empty result stays on page 1 with no rows. The list was already cleared at the start.
        if (total == 0) {
            currPage = 1;
        } else {
            // thePage is written back, so the caller learns which page SupplierListQuery::page
            // settled on.
            thePage = page.page;
            setEnabled(false);
            fillRows(query, total, page.offset, page.rows, answered ? &answered->newestFirst : nullptr);
            setEnabled(true);
            currPage = page.page;
        }
        writeTexts(total, !countToFollow);
        updatePagingCommands();
        if (lstView->rows()->rowCount() > 0)
            selectRow(1);
        commandEnabling();
        if (countToFollow)
            countWhenLoaded(m_listShown);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("日志--显示列表"), QString(), this, ReportVariant::Full});
    }
}

// Polls every 50 ms. It stops once the list has been shown again or the copy is no longer loading.
// Then it counts SQL and recomputes the pages for currPage. The timer deletes itself with
// deleteLater from inside its own slot.
void frmLog::countWhenLoaded(quint64 shown) {
    // Asked on this thread, between events: the copy's load ends on a thread of its own.
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this, poll, shown] {
        if (shown == m_listShown && m_session.copy<LogSearchIndex>().readiness().state == Readiness::Loading)
            return;
        poll->deleteLater();
        // The list shows something else by now, which counted its own rows.
        if (shown != m_listShown)
            return;
        try {
            const qint64 total =
                LogListQuery::countRows(m_session.db(), m_session.copy<LogSearchIndex>(), SQL);
            pageCount = SupplierListQuery::page(total, rowsPerPage(), currPage).pageCount;
            writeTexts(total);
            updatePagingCommands();
        } catch (const AppError& error) {
            reportError(m_session, error,
                        {QStringLiteral("日志--显示列表"), QString(), this, ReportVariant::Full});
        }
    });
    poll->start();
}

// There is one cell per header column, or a single ID cell when the list has none. In each row,
// value 0 is the number, value 1 is the type, and the cells start at value 2. Any type other than
// warning or error is listed as a message.
void frmLog::fillRows(const LogQuery& query, qint64 total, qint64 offset, qint64 rows,
                      const std::vector<qint64>* answered) {
    // Column 0 shows the entry's number even in a list without columns.
    const int columns = lstView->columnCountOfHeaders();
    std::vector<LogListQuery::ListCell> cells;
    for (int column = 0; column < std::max(columns, 1); ++column)
        cells.push_back(
            LogListQuery::listCell(column < columns ? lstView->columnAt(column).key : QStringLiteral("ID")));
    RowListModel::Rows list(columns, size_t(rows));
    // scratch is one buffer reused by every cell of the page.
    QByteArray scratch;
    LogListQuery::forEachPageRow(
        m_session.db(), m_session.copy<LogSearchIndex>(), query, total, offset, rows, cells,
        [&](const RowView& row) {
            const qint64 type = row.integer(1);
            list.addRow(row.integer(0),
                        type == WarningEntry || type == ErrorEntry ? quint8(type) : quint8(MessageEntry));
            for (size_t cell = 0; cell < cells.size(); ++cell)
                list.addCell(LogListQuery::cellUtf8(row, int(cell) + 2, cells[cell], scratch));
        },
        answered);
    lstView->rows()->setRows(std::move(list));
}

// For example, page 2 of 5 with 123 entries gives "第2页 | 共5页" and "共 123 条日志". Until the count is
// in, both totals read "…".
void frmLog::writeTexts(qint64 total, bool counted) {
    // Until the count is in, the numbers it gives are left open.
    const QString pageTotal = counted ? QString::number(pageCount) : QStringLiteral("…");
    const QString entries = counted ? QString::number(total) : QStringLiteral("…");
    const QString pages = QStringLiteral("第") + QString::number(currPage) + QStringLiteral("页 | 共") +
                          pageTotal + QStringLiteral("页");
    QLabel* unitAndPages = picSearch->unitLabel();
    unitAndPages->setText(QStringLiteral("条  ") + pages);
    unitAndPages->setToolTip(QStringLiteral("总记录") + entries + QStringLiteral("条"));
    m_statusPanels[2]->setText(QStringLiteral(" ") + pages);
    m_statusPanels[3]->setText(QStringLiteral("共 ") + entries + QStringLiteral(" 条日志"));
    m_statusPanels[0]->setText(windowTitle());
}

// With a single page, the page commands are hidden. First and Last are only enabled or disabled.
void frmLog::updatePagingCommands() {
    const bool several = pageCount > 1;
    for (const char* key : {"Previous", "Next", "Page", "Line"})
        command(QString::fromLatin1(key))->setVisible(several);
    command(QStringLiteral("Previous"))->setEnabled(currPage > 1);
    command(QStringLiteral("First"))->setEnabled(currPage > 1);
    command(QStringLiteral("Next"))->setEnabled(currPage < pageCount);
    command(QStringLiteral("Last"))->setEnabled(currPage < pageCount);
}

// The flag tells onHighlightChanged that this move is not the user's.
void frmLog::selectRow(qint64 row) {
    m_selectingRow = true;
    m_highlight->setPosition(row);
    m_selectingRow = false;
}

// m_suppressReload stops the filter and keyword handlers from reloading the list while the boxes
// are cleared. The caller loads the list afterwards.
void frmLog::changeModeToSenior() {
    picSearch->setMode(LogListQuery::AdvancedSearch);
    picSearch->setField({});
    picSearch->setWord({});
    m_suppressReload = true;
    picSearch->filterBox()->setCurrentIndex(LogListQuery::AllEntries);
    picSearch->wordBox()->clear();
    m_suppressReload = false;
}

// SQL is set after the mode change, so showList uses it as the advanced query.
void frmLog::showSearchResult(const LogQuery& query) {
    changeModeToSenior();
    SQL = query;
    showListAt(1);
}

// chooseFilter tells whether the list must be reloaded.
void frmLog::comSelect_Click(int index) {
    // The keyword box keeps its text, but its word is no longer in force.
    if (picSearch->chooseFilter(index) && !m_suppressReload)
        showListAt(1);
}

// The new size is stored even while reloading is suppressed.
void frmLog::comPerPage_Click(qint64 rows) {
    m_session.settings().perPageLog = qint32(rows);
    if (!m_suppressReload)
        showListAt(1);
}

// Emptying the box reloads the list only when no typed search is pending.
void frmLog::txtKeyWord_Emptied() {
    if (!m_typingPending && !m_suppressReload)
        showListAt(1);
}

// The bar has the word in force.
void frmLog::cmdSearch_Click() {
    // The word is read before the reload. Its trimmed form goes into the search history, which
    // keeps 20 entries.
    const QString typed = picSearch->word();
    showListAt(1);
    m_typingPending = false;
    saveRecentValue(m_session.db(), QStringLiteral("searchHistoryLog"), typed.trimmed(), 20);
}

// Shows or hides the bar, stores the choice for the next opening, and keeps the toggle button in
// step.
void frmLog::applyShowSearch(bool shown) {
    picSearch->setVisible(shown);
    m_session.settings().showLogSearch = shown;
    command(QStringLiteral("Search"))->setChecked(shown);
}

// The columns are saved first so the chooser starts from the current layout. After an accepted
// choice, the same page is reloaded, and the current row is restored if it is still on it, which
// also refreshes an open detail window. Focus returns to the list in either case.
void frmLog::SelCol() {
    try {
        saveListColumns(m_session.db(), m_session.userName(), QStringLiteral("Log"), lstView);
        if (frmSelCol::SelCol(m_session.db(), m_session.userName(), QStringLiteral("Log"), this)) {
            const qint64 remembered = currItem;
            loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Log"), lstView);
            showListAt(currPage);
            if (remembered >= 1 && remembered <= lstView->rows()->rowCount()) {
                selectRow(remembered);
                if (showDetail)
                    lstView_DblClick();
            }
        }
        lstView->setFocus();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("日志工具栏操作"), QString(), this, ReportVariant::ReportWithoutOffer});
    }
}
