// The project list of the history window: loading a page, paging, the filter,
// rows per page, the quick search and the column chooser.
#include "frmHistory.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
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
            fillRows(filter, total, page.offset, page.rows);
        }
        writeStatus(total, lstView->rows()->rowCount() == 0);
        updatePagingCommands();
        keepCurrentRow(wanted);
        enableCommands();
        setEnabled(true);
    } catch (const AppError& error) {
        ProgressBar->setVisible(false);
        reportError(m_session, error,
                    {QStringLiteral("历史抽签--读取列表"), runningSql, this, ReportVariant::Full});
    }
}

void frmHistory::fillRows(const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows) {
    ProgressBar->setRange(0, int(std::min<qint64>(rows + 1, INT_MAX)));
    ProgressBar->setValue(0);
    ProgressBar->setVisible(rows > 200);
    // Column 0 shows the project number even in a list without columns.
    const int columns = lstView->columnCountOfHeaders();
    std::vector<HistoryListQuery::ListCell> cells;
    for (int column = 0; column < std::max(columns, 1); ++column)
        cells.push_back(HistoryListQuery::listCell(column < columns ? lstView->columnAt(column).key
                                                                    : QStringLiteral("prjNo")));
    RowListModel::Rows list(columns, size_t(rows), true);
    QByteArray scratch;
    // The bar moves in steps, at most ten a second: each step paints it.
    QElapsedTimer sinceStep;
    sinceStep.start();
    bool stepped = false;
    HistoryListQuery::forEachPageRow(
        m_session.db(), filter, total, offset, rows, cells, [&](const RowView& row) {
            const auto [number, length] = row.utf8View(0);
            list.addRow(0, row.integer(1) != 0 ? ArchivedProject : OpenProject,
                        std::string_view(number, size_t(length)));
            for (size_t cell = 0; cell < cells.size(); ++cell)
                list.addCell(HistoryListQuery::cellUtf8(row, int(cell) + 2, cells[cell].format, scratch));
            if (list.count() % 256 == 0 && sinceStep.elapsed() >= 100) {
                ProgressBar->setValue(int(std::min<qint64>(qint64(list.count()), INT_MAX)));
                sinceStep.restart();
                stepped = true;
            }
        });
    // A long load lets events through once the reading is over (a handler must
    // not write to the file while a statement of the list is still open on it),
    // so that the window shows it is alive; a quick one goes straight on.
    if (stepped)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
        saveListColumns(m_session.db(), m_session.userName(), QStringLiteral("Project"), lstView);
        if (!frmSelCol::SelCol(m_session.db(), m_session.userName(), QStringLiteral("Project"), this))
            return;
        const qint64 remembered = currItem;
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Project"), lstView);
        showListAt(currPage);
        if (remembered >= 1 && remembered <= lstView->rows()->rowCount())
            highlightRow(remembered);
        lstView->setFocus();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("历史抽签--选择列信息"), QString(), this, ReportVariant::Full});
    }
}
