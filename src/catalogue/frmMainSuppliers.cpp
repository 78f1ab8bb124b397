// The supplier commands of the main window and its internal clipboard.
#include "frmMain.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "SupplierBatchStore.h"
#include "SupplierListView.h"

#include <QAction>
#include <QMenu>

namespace {

// Shown by pasteSuppliers when pasteCopies reports that the target class no longer exists.
const QString kClassGone = QStringLiteral(
    "所选的类别已被删除（可能由另一个正在运行的程序删除），没有粘贴任何供应商。请刷新后重新选择类别。");

} // namespace

// currItem is 1-based. A value of 0 or past the end, such as 5 with 4 rows, gives id 0, which the
// callers treat as nothing to act on.
qint64 frmMain::currentRowId() const {
    if (rowCount() == 0 || currItem < 1 || currItem > rowCount())
        return 0;
    return rowId(int(currItem));
}

// Any index not handled below does nothing.
void frmMain::m_Supplier_Click(int index) {
    switch (index) {
    case 0:
        viewCurrentSupplier();
        break;
    case 2:
        addSupplier();
        break;
    case 3:
        modifyCurrentSupplier();
        break;
    case 4:
        deleteSuppliers();
        break;
    case 6:
        refreshList();
        break;
    case 8:
        copySuppliers();
        break;
    case 9:
        pasteSuppliers();
        break;
    case 12:
        printCurrentSupplier();
        break;
    default:
        break;
    }
}

void frmMain::viewCurrentSupplier() {
    if (const qint64 id = currentRowId())
        viewSupplier(id, QStringLiteral("frmMain"));
}

void frmMain::addSupplier() {
    // Add is gated on the Modify action being registered, since the editor stands for both.
    if (requireLevel(SeniorOperator) && hasSupplierAction(SupplierCommand::Modify))
        runSupplierAction(SupplierCommand::Add, 0);
}

void frmMain::modifyCurrentSupplier() {
    if (!requireLevel(SeniorOperator))
        return;
    if (const qint64 id = currentRowId())
        runSupplierAction(SupplierCommand::Modify, id);
}

void frmMain::refreshList() {
    showListAt(currPage);
}

void frmMain::printCurrentSupplier() {
    if (rowCount() > 0)
        if (const qint64 id = currentRowId())
            runSupplierAction(SupplierCommand::Print, id);
}

qint64 frmMain::stepRowCount() const {
    return rowCount();
}

std::optional<qint64> frmMain::stepTo(bool previous) {
    // Moves the highlight one row in lstView and returns that row's id from its UserRole data. An
    // invalid index gives nullopt.
    const QModelIndex row = stepHighlight(lstView, currItem, oldItem, previous);
    if (!row.isValid())
        return std::nullopt;
    return row.data(Qt::UserRole).toLongLong();
}

// Reloads the current page and puts the highlight back on the same 1-based row. Row 3 of 10, for
// example, deselects the first row and selects model row 2; row 1 or a row past the new end keeps
// showListAt's own selection.
void frmMain::showListKeepingRow() {
    const qint64 row = currItem;
    showListAt(currPage);
    const QAbstractItemModel* model = lstView->model();
    QItemSelectionModel* selection = lstView->selectionModel();
    const int rows = model->rowCount();
    if (rows > 1 && row > 1 && row <= rows) {
        selection->select(model->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        const QModelIndex item = model->index(int(row - 1), 0);
        selection->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
        selection->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        currItem = row;
    }
}

void frmMain::viewSupplier(qint64 id, const QString& theFrm) {
    // Ids of 0 or less, such as the 0 currentRowId gives for no row, are refused with an error
    // box.
    if (id <= 0) {
        MessageBox::error(QStringLiteral("参数错误，找不到该供应商信息。"));
        return;
    }
    runSupplierAction(SupplierCommand::View, id, theFrm);
}

void frmMain::enableSupplierMenu() {
    const bool hasRows = rowCount() > 0;
    for (Command which :
         {Command::SupplierModify, Command::SupplierDelete, Command::SupplierCopy, Command::SupplierPrint})
        enableCommand(which, hasRows);
}

void frmMain::showSearchResult(const SupplierSearch& conditions) {
    SQL = SupplierListFilter::Scope::ofAdvancedSearch(conditions);
    changeModeToSenior();
    showListAt(1);
}

void frmMain::showAddedSuppliers() {
    showListAt(1);
    enableSupplierMenu();
}

void frmMain::enableBySelection() {
    // View needs exactly one selected row and a current item; Modify and Print also need the list
    // to have rows.
    const bool one = countSelectedItems(lstView) == 1 && currItem >= 1;
    enableCommand(Command::SupplierView, one);
    enableCommand(Command::SupplierModify, one && rowCount() > 0);
    enableCommand(Command::SupplierPrint, one && rowCount() > 0);
    applyUserLevel();
}

void frmMain::showSupplierMenu(const QPoint& globalPosition) {
    m_SupplierMenu->popup(globalPosition);
}

void frmMain::copySuppliers() {
    if (!requireLevel(SeniorOperator))
        return;
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    // The clipboard is replaced, not appended to. An empty selection returned earlier, leaving the
    // previous clipboard as it was.
    clipboardIDs = ids;
    enableCommand(Command::ClipboardClear, true);
    enableCommand(Command::SupplierPaste, true);
}

void frmMain::pasteSuppliers() {
    if (!requireLevel(SeniorOperator) || clipboardIDs.isEmpty())
        return;
    bool classGone = false;
    try {
        // pasteCopies returns false when the class given by currBig and currSmall is gone. The
        // list is refreshed only after a successful paste.
        classGone = !SupplierBatchStore::pasteCopies(m_session.db(), clipboardIDs, currBig, currSmall);
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("主窗体-粘贴供应商"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (classGone) {
        // After the rollback: no lock is held while the box is open.
        MessageBox::warning(kClassGone);
        return;
    }
    showListAt(1);
}

void frmMain::deleteSuppliers() {
    if (!requireLevel(SeniorOperator) || rowCount() == 0)
        return;
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    if (MessageBox::show(QStringLiteral("删除后不可恢复，确实要删除选中的这些供应商吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("删除"), QMessageBox::No) != QMessageBox::Yes)
        return;
    QString refused;
    try {
        // deleteUndrawn returns the names of the suppliers it refused to delete; each is joined
        // with a semicolon.
        for (const QString& name : SupplierBatchStore::deleteUndrawn(m_session.db(), ids))
            refused += name + u';';
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("主窗体-删除供应商"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (!refused.isEmpty())
        MessageBox::warning(refused +
                            QStringLiteral(" 供应商参与过相关的项目，无法被删除，除非删除其参与的项目。"
                                           "建议建立一个“回收站”类别，将不再用到的供应商转到该类中。"));
    // The old row number is kept so the highlight can be restored once the page reloads, but only
    // when it was 2 or more and the list still has that many rows.
    const qint64 before = currItem;
    showListAt(currPage);
    if (before >= 2 && rowCount() >= before)
        selectRow(before - 1);
}

void frmMain::m_ClipBoard_Click(int index) {
    if (index == 0)
        showClipboard();
    else if (index == 1)
        clearClipboard();
}

void frmMain::showClipboard() {
    try {
        if (clipboardIDs.isEmpty()) {
            MessageBox::information(QStringLiteral("剪贴板无任何内容"), QStringLiteral("剪贴板"));
            return;
        }
        QString text = QStringLiteral("ID号           供应商名称\n") + QString(20, QChar(0x2500)) + u'\n';
        for (const SupplierBatchStore::NamedSupplier& supplier :
             SupplierBatchStore::names(m_session.db(), clipboardIDs))
            text += QStringLiteral("%1").arg(supplier.id, 4, 10, QChar(u'0')) + QString(7, u' ') +
                    supplier.name + u'\n';
        text += u'\n';
        MessageBox::show(text, QMessageBox::Ok, MessageBox::Icon::None, QStringLiteral("剪贴板内容"));
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("对剪贴板进行操作"), QString(), nullptr,
                            ReportVariant::DescriptionWithLog});
    }
}

void frmMain::clearClipboard() {
    if (MessageBox::show(QStringLiteral("确实要清空本系统剪贴板的内容吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("清空剪贴板"), QMessageBox::No) != QMessageBox::Yes)
        return;
    // Both clipboard commands are disabled again until the next copy.
    clipboardIDs.clear();
    enableCommand(Command::ClipboardClear, false);
    enableCommand(Command::SupplierPaste, false);
}

void frmMain::printSupplierById(qint64 id) {
    runSupplierAction(SupplierCommand::Print, id);
}
