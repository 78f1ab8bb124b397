// The supplier commands of the main window and its internal clipboard.
#include "MainSupplierCommands.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "MainSupplierList.h"
#include "MessageBox.h"
#include "SupplierBatchStore.h"

#include <QAbstractItemView>
#include <QMenu>
#include <algorithm>
#include <utility>

namespace {

const QString kClassGone = QStringLiteral(
    "所选的类别已被删除（可能由另一个正在运行的程序删除），没有粘贴任何供应商。请刷新后重新选择类别。");

} // namespace

// Only the first view is kept in m_view, and enableBySelection counts its selected items. Every
// view in `views` gets the double click and the context menu.
MainSupplierCommands::MainSupplierCommands(QMenu* supplierMenu, const QList<QAbstractItemView*>& views,
                                           MainSupplierList& list, const Session& session,
                                           MainListPlace& place, MainCommandTable& commands,
                                           ActionAvailable available)
    : m_supplierMenu(supplierMenu)
    , m_view(views.value(0))
    , m_list(list)
    , m_session(session)
    , m_place(place)
    , m_commands(commands)
    , m_available(std::move(available)) {
    for (QAbstractItemView* view : views) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { supplierCommand(0); });
        // The request gives its position in the viewport's coordinates, so it is mapped to the
        // screen before the menu pops up there.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { showSupplierMenu(view->viewport()->mapToGlobal(at)); });
    }
}

// Numbers without a case here do nothing.
void MainSupplierCommands::supplierCommand(int index) {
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

void MainSupplierCommands::viewCurrentSupplier() {
    // currentRowId gives 0 when no row is highlighted, so nothing is viewed.
    if (const qint64 id = m_list.currentRowId())
        viewSupplier(id, SteppedList::Kind::MainList);
}

void MainSupplierCommands::addSupplier() {
    // Adding needs the window registered for Modify, and the request carries id 0.
    if (m_commands.requireLevel(SeniorOperator) && m_available(SupplierCommand::Modify))
        emit actionRequested(SupplierCommand::Add, 0, SteppedList::Kind::MainList);
}

void MainSupplierCommands::modifyCurrentSupplier() {
    if (!m_commands.requireLevel(SeniorOperator))
        return;
    if (const qint64 id = m_list.currentRowId())
        emit actionRequested(SupplierCommand::Modify, id, SteppedList::Kind::MainList);
}

void MainSupplierCommands::refreshList() {
    m_list.showListAt(m_place.currPage);
}

// Printing needs rows on the page and a highlighted row.
void MainSupplierCommands::printCurrentSupplier() {
    if (m_list.rowCount() > 0)
        if (const qint64 id = m_list.currentRowId())
            emit actionRequested(SupplierCommand::Print, id, SteppedList::Kind::MainList);
}

void MainSupplierCommands::viewSupplier(qint64 id, SteppedList::Kind from) {
    // An id of 0 or below, such as currentRowId's 0 for no row, gets an error box instead of a
    // request.
    if (id <= 0) {
        MessageBox::error(QStringLiteral("参数错误，找不到该供应商信息。"));
        return;
    }
    emit actionRequested(SupplierCommand::View, id, from);
}

void MainSupplierCommands::enableSupplierMenu() {
    // View is left out here; enableBySelection sets it from the highlight.
    const bool hasRows = m_list.rowCount() > 0;
    for (MainCommand which : {MainCommand::SupplierModify, MainCommand::SupplierDelete,
                              MainCommand::SupplierCopy, MainCommand::SupplierPrint})
        m_commands.enableCommand(which, hasRows);
}

void MainSupplierCommands::enableBySelection() {
    // An empty list leaves currItem at -1, so nothing counts as highlighted.
    const bool one = countSelectedItems(m_view) == 1 && m_place.currItem >= 1;
    m_commands.enableCommand(MainCommand::SupplierView, one);
    m_commands.enableCommand(MainCommand::SupplierModify, one && m_list.rowCount() > 0);
    m_commands.enableCommand(MainCommand::SupplierPrint, one && m_list.rowCount() > 0);
    // This runs last, so any command enabled above the user's level is disabled again.
    m_commands.applyUserLevel();
}

void MainSupplierCommands::showSupplierMenu(const QPoint& globalPosition) {
    m_supplierMenu->popup(globalPosition);
}

void MainSupplierCommands::copySuppliers() {
    if (!m_commands.requireLevel(SeniorOperator))
        return;
    // An empty selection leaves the earlier clipboard as it was.
    const QList<qint64> ids = m_list.selectedIds();
    if (ids.isEmpty())
        return;
    // The new ids replace the old ones rather than being added to them.
    m_clipboardIds = ids;
    // Paste and clear stay enabled until clearClipboard disables them.
    m_commands.enableCommand(MainCommand::ClipboardClear, true);
    m_commands.enableCommand(MainCommand::SupplierPaste, true);
}

void MainSupplierCommands::pasteSuppliers() {
    if (!m_commands.requireLevel(SeniorOperator) || m_clipboardIds.isEmpty())
        return;
    bool classGone = false;
    try {
        // The copies go into the tree's current class. A false return means that class no longer
        // exists.
        classGone = !SupplierBatchStore::pasteCopies(m_session.db(), m_clipboardIds, m_place.currBig,
                                                     m_place.currSmall);
    } catch (const AppError& error) {
        // On an error the list is not reloaded.
        reportError(m_session, error,
                    {QStringLiteral("主窗体-粘贴供应商"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (classGone) {
        // After the rollback: no lock is held while the box is open.
        MessageBox::warning(kClassGone);
        return;
    }
    // The list goes back to page 1 after the paste.
    m_list.showListAt(1);
}

void MainSupplierCommands::deleteSuppliers() {
    if (!m_commands.requireLevel(SeniorOperator) || m_list.rowCount() == 0)
        return;
    const QList<qint64> ids = m_list.selectedIds();
    if (ids.isEmpty())
        return;
    // No is the default button, and any answer but Yes cancels.
    if (MessageBox::show(QStringLiteral("删除后不可恢复，确实要删除选中的这些供应商吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("删除"), QMessageBox::No) != QMessageBox::Yes)
        return;
    QString refused;
    try {
        // deleteUndrawn returns the names of the suppliers it kept. They are joined with ';' into
        // one warning.
        for (const QString& name : SupplierBatchStore::deleteUndrawn(m_session.db(), ids))
            refused += name + u';';
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体-删除供应商"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (!refused.isEmpty())
        MessageBox::warning(refused +
                            QStringLiteral(" 供应商参与过相关的项目，无法被删除，除非删除其参与的项目。"
                                           "建议建立一个“回收站”类别，将不再用到的供应商转到该类中。"));
    // The highlight stays by the rows deleted: on the row above the one that
    // had it, or on the last row when fewer are left.
    const qint64 before = m_place.currItem;
    m_list.showListAt(m_place.currPage);
    // For example, if row 5 was highlighted and 3 rows are left, the result is min(4, 3) = 3. If
    // row 1 was highlighted, nothing is selected here.
    if (before >= 2)
        m_list.selectRow(std::min(before - 1, qint64(m_list.rowCount())));
}

void MainSupplierCommands::clipboardCommand(int index) {
    if (index == 0)
        showClipboard();
    else if (index == 1)
        clearClipboard();
}

void MainSupplierCommands::showClipboard() {
    try {
        // An empty clipboard gets a notice instead of a table.
        if (m_clipboardIds.isEmpty()) {
            MessageBox::information(QStringLiteral("剪贴板无任何内容"), QStringLiteral("剪贴板"));
            return;
        }
        // The table is a header, then a rule of 20 box-drawing characters. Each id is padded with
        // zeros to 4 digits (42 becomes 0042) and followed by 7 spaces and the name.
        QString text = QStringLiteral("ID号           供应商名称\n") + QString(20, QChar(0x2500)) + u'\n';
        for (const SupplierBatchStore::NamedSupplier& supplier :
             SupplierBatchStore::names(m_session.db(), m_clipboardIds))
            text += QStringLiteral("%1").arg(supplier.id, 4, 10, QChar(u'0')) + QString(7, u' ') +
                    supplier.name + u'\n';
        text += u'\n';
        MessageBox::show(text, QMessageBox::Ok, MessageBox::Icon::None, QStringLiteral("剪贴板内容"));
    } catch (const AppError& error) {
        // A failure here is reported as its description with the log.
        reportError(
            m_session, error,
            {QStringLiteral("对剪贴板进行操作"), QString(), nullptr, ReportVariant::DescriptionWithLog});
    }
}

void MainSupplierCommands::clearClipboard() {
    // No is the default button; any answer but Yes leaves the clipboard as it is.
    if (MessageBox::show(QStringLiteral("确实要清空本系统剪贴板的内容吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("清空剪贴板"), QMessageBox::No) != QMessageBox::Yes)
        return;
    m_clipboardIds.clear();
    // With the ids gone, clear and paste are disabled again, undoing copySuppliers.
    m_commands.enableCommand(MainCommand::ClipboardClear, false);
    m_commands.enableCommand(MainCommand::SupplierPaste, false);
}
