// The commands of the log window on the listed entries, their enabling, the
// page commands and the keys of the list and the keyword box.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "FeedbackPage.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "ListPaging.h"
#include "LogListQuery.h"
#include "MessageBox.h"
#include "RowListModel.h"
#include "RowListView.h"
#include "frmLogDetail.h"
#include "frmMain.h"
#include "frmOutData.h"
#include "frmShortCut.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The export kind and the feedback window are checked in two places: when a command is enabled and
// again when it runs. This keeps a button and its command in agreement.
constexpr frmOutData::List kLogExport = frmOutData::List::Log;
const frmMain::Window kFeedbackWindow = frmMain::Window::FeedBack;

// The toolbar's way of reporting: logged, shown under the error icon without the offer to send.
void reportToolbarError(const Session& session, const AppError& error, QWidget* window) {
    reportError(
        session, error,
        {QStringLiteral("日志工具栏操作"), QString(), window, ReportVariant::ReportWithoutOffer, true});
}

} // namespace

// Enables a toolbar button and its popup menu item together. For the export and feedback commands,
// the wanted state is also ANDed with whether their exporter or window exists, so it can only be
// narrowed here. If the popup item is not found, only the button changes.
void frmLog::setCommandEnabled(const QString& key, const QString& popupItem, bool wanted) {
    if (key == u"outData")
        wanted = wanted && frmOutData::hasExporter(kLogExport);
    else if (key == u"feedBack")
        wanted = wanted && frmMain::hasWindow(kFeedbackWindow);
    command(key)->setEnabled(wanted);
    if (QAction* item = frmShortCut::instance().item(popupItem))
        item->setEnabled(wanted);
}

void frmLog::commandEnabling() {
    const int selected = countSelectedItems(lstView);
    // Detail needs exactly one selected row and a current row from 1 up. Remove, feedback and
    // export need any selection.
    setCommandEnabled(QStringLiteral("Detail"), QStringLiteral("m_Log(0)"), selected == 1 && currItem >= 1);
    for (const auto& [key, item] : {std::pair{"Remove", "m_Log(1)"}, std::pair{"feedBack", "m_Log(2)"},
                                    std::pair{"outData", "m_Log(6)"}})
        setCommandEnabled(QString::fromLatin1(key), QString::fromLatin1(item), selected > 0);
    // This must come after the loop. The loop enables Remove on any selection, and this turns it
    // back off below SuperAdministrator level. Searching by user or by event is likewise left to
    // administrators.
    const bool administrator = m_session.userLevel() >= SuperAdministrator;
    if (!administrator)
        setCommandEnabled(QStringLiteral("Remove"), QStringLiteral("m_Log(1)"), false);
    searchTypeItem(QStringLiteral("userName"))->setEnabled(administrator);
    searchTypeItem(QStringLiteral("Event"))->setEnabled(administrator);
}

// currItem follows the highlighted row. For example, moving from row 3 to row 4 refills an open
// detail window with row 4. A move made by selectRow is skipped through m_selectingRow, so
// stepDetail shows each entry only once.
void frmLog::onHighlightChanged() {
    const qint64 row = m_highlight->position();
    const bool moved = row != currItem;
    currItem = row;
    // An open detail window follows the row the user moves to.
    if (moved && row >= 1 && showDetail && !m_selectingRow) {
        lstView_DblClick();
        keepKeysAfterDetail();
    }
    commandEnabling();
}

// A click on the row that is already highlighted changes no highlight. So this path refreshes an
// open detail window for it.
void frmLog::onRowClicked(const QModelIndex& index) {
    if (showDetail && m_highlight->exists() && m_highlight->index().row() == index.row()) {
        lstView_DblClick();
        keepKeysAfterDetail();
    }
}

void frmLog::keepKeysAfterDetail() {
    // A click that waited while the list was being answered may arrive after the user
    // minimised the window: activating it then would make the window manager bring the
    // whole group back.
    if (!isMinimized())
        activateWindow();
}

// Walks the page's rows in order and keeps the numbers of the selected ones. With
// warningsAndErrorsOnly, message rows are dropped. The result is empty when nothing, or only
// messages, is selected.
QList<qint64> frmLog::selectedIds(bool warningsAndErrorsOnly) const {
    const RowListModel* rows = lstView->rows();
    const QItemSelectionModel* selection = lstView->selectionModel();
    QList<qint64> ids;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (!selection->isSelected(rows->index(row, 0)))
            continue;
        if (warningsAndErrorsOnly && rows->kindAt(row) == MessageEntry)
            continue;
        ids << rows->idAt(row);
    }
    return ids;
}

// currItem counts from 1 and the model from 0, hence currItem - 1. It returns quietly when the
// page is empty, the current row is out of range, or the entry is no longer in the database. On a
// page of 30 rows, row 1 disables Previous and row 30 disables Next. Feedback is offered for every
// type except 1.
void frmLog::lstView_DblClick() {
    const qint64 rows = lstView->rows()->rowCount();
    if (rows == 0 || currItem < 1 || currItem > rows)
        return;
    try {
        const qint64 id = lstView->rows()->idAt(int(currItem - 1));
        const int type = lstView->rows()->kindAt(int(currItem - 1));
        const RecordSet entry = LogListQuery::entry(m_session.db(), id);
        if (entry.isEmpty())
            return;
        // The window is created and connected on first use only, then reused, so each signal stays
        // connected once.
        if (!m_detail) {
            m_detail = new frmLogDetail(this);
            connect(m_detail, &frmLogDetail::stepRequested, this, &frmLog::stepDetail);
            connect(m_detail, &frmLogDetail::feedBackRequested, this, &frmLog::feedBack);
            connect(m_detail, &frmLogDetail::closed, this, &frmLog::detailClosed);
        }
        m_detail->showEntry({QString::number(id), entry.text(0, QStringLiteral("theTime")),
                             entry.text(0, QStringLiteral("userName")),
                             entry.text(0, QStringLiteral("Event")), LogListQuery::typeText(type)},
                            currItem != 1, currItem != rows, type != 1);
        // One entry at a time while the detail window follows the list.
        lstView->setSelectionMode(QAbstractItemView::SingleSelection);
        selectRow(currItem);
        // Only the first call shows the window; later calls just refill it.
        if (!showDetail) {
            showDetail = true;
            m_detail->show();
        }
    } catch (const AppError& error) {
        reportToolbarError(m_session, error, this);
    }
}

// The level is checked again because the Delete key calls this whatever the button's state.
void frmLog::Remove() {
    if (m_session.userLevel() < SuperAdministrator || lstView->rows()->rowCount() == 0)
        return;
    if (MessageBox::show(QStringLiteral(" 删除后无法恢复，确定要删除选中的这些日志吗？"),
                         QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                         QStringLiteral("删除"), QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QList<qint64> ids = selectedIds(false);
    if (ids.isEmpty())
        return;
    oldItem = currItem;
    m_returnPage = currPage;
    try {
        setEnabled(false);
        LogListQuery::removeEntries(m_session.db(), ids);
    } catch (const AppError& error) {
        // The transaction has rolled back: every entry is still there.
        reportError(m_session, error,
                    {QStringLiteral("日志--删除日志"), QString(), this, ReportVariant::Full});
        return;
    }
    setEnabled(true);
    // The remembered page is reloaded. If it now holds fewer rows, for example 28 where row 30 was
    // current, row 28 becomes current.
    showListAt(m_returnPage);
    // The row at the former current row's index becomes current, or the last row.
    oldItem = std::min(oldItem, qint64(lstView->rows()->rowCount()));
    if (oldItem >= 1)
        selectRow(oldItem);
    commandEnabling();
}

// Only warnings and errors are sent. With none selected, the user is told why. Without the main
// window's feedback window, nothing happens.
void frmLog::feedBack() {
    const QList<qint64> ids = selectedIds(true);
    if (ids.isEmpty()) {
        MessageBox::show(
            QStringLiteral(
                "没有找到需要反馈的日志信息！提示：只有警告或错误类型的日志，才需要反馈给开发者。"),
            QMessageBox::Ok, MessageBox::Icon::Information, QStringLiteral("提示"));
        return;
    }
    if (!frmMain::hasWindow(kFeedbackWindow))
        return;
    try {
        const QString content = LogListQuery::feedbackText(m_session.db(), ids);
        FeedbackPage::open(FeedbackPage::address(content, sysInfo), this, WebPageOpener::Showing::Modeless);
    } catch (const AppError& error) {
        reportToolbarError(m_session, error, this);
    }
}

// The export reads SQL, the query of the list as shown, and its description quotes status panel 4,
// the entry count.
void frmLog::OutData() {
    if (!frmOutData::hasExporter(kLogExport))
        return;
    frmOutData dialog(m_session, this);
    dialog.setAction(kLogExport);
    dialog.setListSource([this] { return ExportSource::ofLog(SQL); });
    dialog.describe(0, QStringLiteral("导出日志到Excel中。"));
    dialog.describe(1, QStringLiteral("导出范围为当前搜索结果，") + statusText(4) + QStringLiteral("。"));
    Help::setTopic(&dialog, 14);
    dialog.exec();
}

// Index 6 prompts for a page. Every other index goes to turnPage.
void frmLog::pageCommand(int index) {
    if (index == 6) {
        askPage();
        return;
    }
    turnPage(index, 0);
}

// The prompt starts with the current page. Input longer than 10 characters is ignored. Only the
// leading integer counts: " 12abc" gives 12, while "-3" and "abc" give -3 and 0 and are refused.
// The page already shown is not reloaded.
void frmLog::askPage() {
    QString typed = QString::number(currPage);
    if (!frmInput::InputData(QStringLiteral("请输入页码(&P):\n\n1 <= 页码 <= ") + QString::number(pageCount),
                             QStringLiteral("输入页码"), typed, 2))
        return;
    if (typed.size() > 10)
        return;
    // The whole part of the leading number; none counts as 0.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(typed);
    const qint64 page = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    if (page > 0 && page <= pageCount && page != currPage)
        showListAt(page);
}

// true means the key is used up. Delete acts only on a page with rows, Backspace turns to the
// previous page, and A counts only with Ctrl alone.
bool frmLog::listKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Delete:
        if (lstView->rows()->rowCount() > 0)
            Remove();
        return true;
    case Qt::Key_Backspace:
        pageCommand(0);
        return true;
    case Qt::Key_A:
        if (key->modifiers() != Qt::ControlModifier)
            return false;
        // Selects the page; the highlighted row stays current.
        lstView->selectAll();
        return true;
    default:
        return false;
    }
}

// For example, currItem 5 with direction -1 gives target 4. Nothing happens on a page of one row
// or beyond its ends, which guards the Alt+arrow keys as well as the buttons.
void frmLog::stepDetail(int direction) {
    const qint64 rows = lstView->rows()->rowCount();
    const qint64 target = currItem + direction;
    if (rows <= 1 || target < 1 || target > rows)
        return;
    oldItem = currItem;
    selectRow(target);
    lstView_DblClick();
}

// Restores the multiple selection that the detail window narrowed to one row.
void frmLog::detailClosed() {
    showDetail = false;
    lstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
}
