// The project list of the history window: loading a page, paging, the filter,
// rows per page, the quick search and the column chooser.
#include "frmHistory.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "HistoryIcons.h"
#include "HistoryListQuery.h"
#include "ListColumns.h"
#include "ListPaging.h"
#include "RowListView.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "frmHistorySearch.h"
#include "frmSelCol.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

namespace {

// The help topic of the page-number prompt.
const int kPageHelpTopic = 1002;

} // namespace

qint64 frmHistory::rowsPerPage() const {
    return m_session.settings().perPageHistory > 0 ? m_session.settings().perPageHistory : 30;
}

void frmHistory::showList(qint64& thePage) {
    QString runningSql;
    try {
        lstView->arrangeColumnsByTag();
        const int mode = picSearch->mode();
        // The advanced search's conditions stay with the filter while other modes are shown.
        ProjectListFilter filter = SQL;
        filter.listMode = mode;
        filter.field = picSearch->field();
        filter.word = picSearch->word();
        // A junior operator sees only the own projects, whatever the list shows.
        filter.ownerName = m_session.userLevel() == JuniorOperator ? m_session.userName() : QString();
        m_statusPanels[0]->setText(HistoryListQuery::modeText(mode));
        runningSql = filter.query().selectText();

        setEnabled(false);
        const qint64 wanted = currItem;
        lstView->rows()->clearRows();
        SQL = filter;
        const qint64 total = HistoryListQuery::countRows(m_session.db(), filter);
        const SupplierListQuery::Page page = SupplierListQuery::page(total, rowsPerPage(), thePage);
        pageCount = page.pageCount;
        if (total == 0) {
            currPage = 1;
            currItem = -1;
        } else {
            thePage = page.page;
            currPage = page.page;
            fillRows(HistoryListQuery::readPage(m_session.db(), filter, total, page.offset, page.rows));
        }
        writeStatus(total, lstView->rows()->rowCount() == 0);
        updatePagingCommands();
        keepCurrentRow(wanted);
        enableCommands();
        setEnabled(true);
    } catch (const AppError& error) {
        ProgressBar->setVisible(false);
        reportError(error, {QStringLiteral("历史抽签--读取列表"), runningSql, this, ReportVariant::Full});
    }
}

void frmHistory::fillRows(const RecordSet& rows) {
    ProgressBar->setRange(0, int(std::min<qint64>(rows.rowCount() + 1, INT_MAX)));
    ProgressBar->setValue(0);
    ProgressBar->setVisible(rows.rowCount() > 200);
    // Column 0 shows the project number even in a list without columns.
    const int columns = lstView->columnCountOfHeaders();
    std::vector<HistoryListQuery::ListCell> cells;
    for (int column = 0; column < std::max(columns, 1); ++column)
        cells.push_back(HistoryListQuery::listCell(rows, column < columns ? lstView->columnAt(column).key
                                                                          : QStringLiteral("prjNo")));
    RowListModel::Rows list(columns, size_t(rows.rowCount()), true);
    QElapsedTimer sinceStep;
    sinceStep.start();
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        const bool archived = rows.integer(row, QStringLiteral("Confirm")) != 0;
        list.addRow(0, archived ? ArchivedProject : OpenProject, rows.text(row, QStringLiteral("prjNo")));
        for (const HistoryListQuery::ListCell& cell : cells)
            list.addCell(HistoryListQuery::cellText(rows, row, cell));
        // Keeps the window painting while a long page is prepared, at most ten steps a second.
        if (row % 256 == 255 && sinceStep.elapsed() >= 100) {
            ProgressBar->setValue(int(row + 1));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceStep.restart();
        }
    }
    lstView->rows()->setRows(std::move(list));
    ProgressBar->setVisible(false);
}

void frmHistory::writeStatus(qint64 total, bool empty) {
    if (empty) {
        m_statusPanels[1]->setText(QStringLiteral("共 0 个"));
        m_statusPanels[2]->setText(QStringLiteral("第0页 | 共0页"));
    } else {
        m_statusPanels[1]->setText(QStringLiteral("共") + QString::number(total) + QStringLiteral("个"));
        m_statusPanels[2]->setText(QStringLiteral("第") + QString::number(currPage) +
                                   QStringLiteral("页 | 共") + QString::number(pageCount) +
                                   QStringLiteral("页"));
    }
    QLabel* pages = picSearch->pageLabel();
    lblPage->setText(m_statusPanels[2]->text());
    pages->setText(m_statusPanels[2]->text());
    lblPage->setToolTip(m_statusPanels[1]->text() + QStringLiteral("  ") + m_statusPanels[2]->text() +
                        QStringLiteral("  每页显示:") + QString::number(rowsPerPage()));
    pages->setToolTip(m_statusPanels[1]->text());
}

void frmHistory::updatePagingCommands() {
    const SupplierListQuery::PagingState state = SupplierListQuery::pagingState(currPage, pageCount);
    for (const char* name : {"m_Page(0)", "tb:Previous", "m_Page(3)"})
        command(QString::fromLatin1(name))->setEnabled(state.previous);
    for (const char* name : {"m_Page(1)", "tb:Next", "m_Page(4)"})
        command(QString::fromLatin1(name))->setEnabled(state.next);
}

// The row at the index that was current before the fill becomes current again:
// a row keeps its index from page to page, not its project.
void frmHistory::keepCurrentRow(qint64 wanted) {
    const qint64 rows = lstView->rows()->rowCount();
    oldItem = std::min(wanted, rows);
    if (oldItem >= 1)
        highlightRow(oldItem);
    else if (rows == 1)
        highlightRow(1);
}

void frmHistory::m_Page_Click(int index) {
    turnPage(index, kPageHelpTopic);
}

void frmHistory::openSeniorSearch() {
    seniorSearchOpened = true;
    frmHistorySearch::showFor(this);
}

void frmHistory::showSearchResult(const ProjectSearch& search) {
    changeModeToSenior();
    SQL.search = search;
    showListAt(1);
}

void frmHistory::comSelect_Click(int index) {
    if (m_isLoading)
        return;
    if (picSearch->mode() == HistoryListQuery::AdvancedSearch) {
        // Leaving the advanced search: all projects, and no quick search until a field is chosen.
        picSearch->setMode(HistoryListQuery::AllProjects);
        picSearch->setWord({});
        picSearch->setField({});
        showListAt(1);
        return;
    }
    if (picSearch->chooseFilter(index))
        showListAt(1);
}

void frmHistory::comPerPage_Click(qint64 rows) {
    if (m_isLoading)
        return;
    m_session.settings().perPageHistory = qint32(rows);
    showListAt(1);
}

void frmHistory::txtKeyWord_Emptied() {
    if (!m_isLoading)
        showListAt(1);
}

void frmHistory::m_ShowSearch_Click() {
    // The menu item has flipped its tick already; the bar follows it.
    applyShowSearch(command(QStringLiteral("m_ShowSearch"))->isChecked());
}

void frmHistory::applyShowSearch(bool shown) {
    picSearch->setVisible(shown);
    m_session.settings().showHistorySearch = shown;
    command(QStringLiteral("m_ShowSearch"))->setChecked(shown);
    command(QStringLiteral("tb:Search"))->setChecked(shown);
}

void frmHistory::m_SelCol_Click() {
    try {
        saveListColumns(QStringLiteral("Project"), lstView);
        if (!frmSelCol::SelCol(QStringLiteral("Project"), this))
            return;
        const qint64 remembered = currItem;
        loadListColumns(QStringLiteral("Project"), lstView);
        showListAt(currPage);
        if (remembered >= 1 && remembered <= lstView->rows()->rowCount())
            highlightRow(remembered);
        lstView->setFocus();
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("历史抽签--选择列信息"), QString(), this, ReportVariant::Full});
    }
}
