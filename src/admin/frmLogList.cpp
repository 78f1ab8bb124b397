// The entry list of the log window: loading a page, the filter, rows per page,
// the keyword search, advanced mode and the column chooser.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "ListColumns.h"
#include "ListView.h"
#include "LogListQuery.h"
#include "RecentValues.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "frmSelCol.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

qint64 frmLog::rowsPerPage() const {
    return userSettings.perPageLog > 0 ? userSettings.perPageLog : 30;
}

void frmLog::showList(qint64& thePage) {
    try {
        lstView->clear();
        lstView->arrangeColumnsByTag();
        if (currUserLevel < SuperAdministrator) {
            m_searchField = QStringLiteral("userName");
            m_keyWord = currUserName;
        }
        LogQuery query = m_listMode == LogListQuery::AdvancedSearch
                             ? SQL
                             : LogListQuery::listQuery(m_listMode, m_searchField, m_keyWord, currUserName,
                                                       currentDateTime().date());
        // Below level 3 a user sees only the own entries, whatever the list shows.
        query.ownerName = currUserLevel < SuperAdministrator ? currUserName : QString();
        SQL = query;
        const qint64 total = LogListQuery::countRows(*dbConn, query);
        const SupplierListQuery::Page page = SupplierListQuery::page(total, rowsPerPage(), thePage);
        pageCount = page.pageCount;
        if (total == 0) {
            currPage = 1;
        } else {
            thePage = page.page;
            setEnabled(false);
            fillRows(LogListQuery::readPage(*dbConn, query, total, page.offset, page.rows));
            setEnabled(true);
            currPage = page.page;
        }
        writeTexts(total);
        updatePagingCommands();
        if (lstView->topLevelItemCount() > 0)
            selectRow(1);
        commandEnabling();
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("日志--显示列表"), QString(), this, ReportVariant::Full});
    }
}

void frmLog::fillRows(const RecordSet& rows) {
    static const QIcon icons[3] = {QIcon::fromTheme(QStringLiteral("dialog-information")),
                                   QIcon::fromTheme(QStringLiteral("dialog-warning")),
                                   QIcon::fromTheme(QStringLiteral("dialog-error"))};
    const int columns = lstView->columnCountOfHeaders();
    QList<QTreeWidgetItem*> items;
    items.reserve(int(rows.rowCount()));
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        auto* item = new QTreeWidgetItem;
        const qint64 type = rows.integer(row, QStringLiteral("theType"));
        const int shownType = type == 2 || type == 3 ? int(type) : 1;
        const qint64 id = rows.integer(row, QStringLiteral("ID"));
        item->setData(0, LogTypeRole, shownType);
        item->setData(0, LogIdRole, id);
        item->setIcon(0, icons[shownType - 1]);
        item->setText(0, QString::number(id));
        for (int column = 0; column < columns; ++column) {
            const ListView::Column& header = lstView->columnAt(column);
            if (column == 0 && header.key.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
                continue;
            item->setText(column, LogListQuery::cellText(rows, row, header.key));
            item->setTextAlignment(column, ListView::qtAlignment(header.alignment));
        }
        items << item;
    }
    lstView->addTopLevelItems(items);
}

void frmLog::writeTexts(qint64 total) {
    const QString pages = QStringLiteral("第") + QString::number(currPage) + QStringLiteral("页 | 共") +
                          QString::number(pageCount) + QStringLiteral("页");
    Label3->setText(QStringLiteral("条  ") + pages);
    Label3->setToolTip(QStringLiteral("总记录") + QString::number(total) + QStringLiteral("条"));
    m_statusPanels[2]->setText(QStringLiteral(" ") + pages);
    m_statusPanels[3]->setText(QStringLiteral("共 ") + QString::number(total) + QStringLiteral(" 条日志"));
    m_statusPanels[0]->setText(windowTitle());
}

void frmLog::updatePagingCommands() {
    const bool several = pageCount > 1;
    for (const char* key : {"Previous", "Next", "Page", "Line"})
        command(QString::fromLatin1(key))->setVisible(several);
    command(QStringLiteral("Previous"))->setEnabled(currPage > 1);
    command(QStringLiteral("First"))->setEnabled(currPage > 1);
    command(QStringLiteral("Next"))->setEnabled(currPage < pageCount);
    command(QStringLiteral("Last"))->setEnabled(currPage < pageCount);
}

void frmLog::selectRow(qint64 row) {
    m_selectingRow = true;
    m_highlight->setPosition(row);
    m_selectingRow = false;
}

void frmLog::changeModeToSenior() {
    m_listMode = LogListQuery::AdvancedSearch;
    m_searchField.clear();
    m_keyWord.clear();
    m_suppressReload = true;
    comSelect->setCurrentIndex(LogListQuery::AllEntries);
    txtKeyWord->clear();
    m_suppressReload = false;
}

void frmLog::comSelect_Click(int index) {
    if (index == m_listMode)
        return;
    // The keyword box keeps its text, but its word is no longer in force.
    m_keyWord.clear();
    m_listMode = index;
    if (!m_suppressReload)
        showListAt(1);
}

void frmLog::comPerPage_Click(int index) {
    userSettings.perPageLog = index <= 0 ? 30000 : comPerPage->itemText(index).toInt();
    if (!m_suppressReload)
        showListAt(1);
}

void frmLog::chooseSearchType(const QString& field) {
    m_searchField = field;
    toolbarSearch->setText(field == u"Event" ? QStringLiteral("事件") : QStringLiteral("用户名"));
}

void frmLog::txtKeyWord_Change(const QString& text) {
    if (!text.isEmpty()) {
        cmdClear->setVisible(true);
        cmdSearch->setEnabled(currUserLevel >= SuperAdministrator);
        m_typingPending = true;
        return;
    }
    cmdClear->setVisible(false);
    cmdSearch->setEnabled(false);
    if (!m_typingPending && !m_suppressReload)
        showListAt(1);
}

void frmLog::cmdSearch_Click() {
    const QString typed = txtKeyWord->text();
    if (!checkQuote(typed))
        return;
    m_keyWord = typed;
    showListAt(1);
    m_typingPending = false;
    saveRecentValue(QStringLiteral("searchHistoryLog"), typed.trimmed(), 20);
}

void frmLog::cmdClear_Click() {
    m_keyWord.clear();
    txtKeyWord->clear();
}

void frmLog::applyShowSearch(bool shown) {
    picSearch->setVisible(shown);
    userSettings.showLogSearch = shown;
    command(QStringLiteral("Search"))->setChecked(shown);
}

void frmLog::SelCol() {
    try {
        saveListColumns(QStringLiteral("Log"), lstView);
        if (frmSelCol::SelCol(QStringLiteral("Log"), this)) {
            const qint64 remembered = currItem;
            loadListColumns(QStringLiteral("Log"), lstView);
            showListAt(currPage);
            if (remembered >= 1 && remembered <= lstView->topLevelItemCount()) {
                selectRow(remembered);
                if (showDetail)
                    lstView_DblClick();
            }
        }
        lstView->setFocus();
    } catch (const AppError& error) {
        reportError(error,
                    {QStringLiteral("日志工具栏操作"), QString(), this, ReportVariant::ReportWithoutOffer});
    }
}
