// The confirmation window's commands: ticks, Save, the toolbar and the condition viewer.
#include "frmConfirmSupplier.h"

#include "AppError.h"
#include "ConfirmationListQuery.h"
#include "ConfirmationStore.h"
#include "EmailAddressList.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "MessageBox.h"
#include "frmConfirmSupplierCondition.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>

// Does nothing once lockTicks has run. Otherwise it sets the column-0 tick of every selected row,
// so the popup menu and the Select and SelectNot buttons share one path. With no row selected,
// nothing changes.
void frmConfirmSupplier::tickSelectedRows(bool confirmed) {
    if (m_ticksLocked)
        return;
    const Qt::CheckState state = confirmed ? Qt::Checked : Qt::Unchecked;
    for (QTreeWidgetItem* item : lstView->selectedItems())
        item->setCheckState(0, state);
}

// Sets the flag that tickSelectedRows checks, disables Save, Select, SelectNot and the tick-all
// box, then strips the checkable flag from each row now in the list.
void frmConfirmSupplier::lockTicks() {
    m_ticksLocked = true;
    for (QAction* action :
         {m_buttons[ToolCommand::Save], m_buttons[ToolCommand::Select], m_buttons[ToolCommand::SelectNot]})
        action->setEnabled(false);
    chkAll->setEnabled(false);
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstView->topLevelItem(i);
        // Without ItemIsUserCheckable the stored tick is still drawn, but a click no longer
        // toggles it.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

// Each column only grows. With a designed width of 80, contents needing 60 keep 80, and contents
// needing 120 widen it to 120. A key with no column in the user's layout is passed over.
void frmConfirmSupplier::fitDrawColumns() {
    // The draw's time and condition number show whole, however the style draws them.
    for (const char* key : {"reRndTime", "rndCondition"}) {
        const int column = lstView->columnOfKey(QString::fromLatin1(key));
        if (column < 0)
            continue;
        const int designed = lstView->columnWidth(column);
        lstView->resizeColumnToContents(column);
        if (lstView->columnWidth(column) < designed)
            lstView->setColumnWidth(column, designed);
    }
}

void frmConfirmSupplier::enableRowCommands() {
    // View, Print, Condition and their menu entries need exactly one selected row and a current
    // row. currItem is 1-based, and 0 means none. Menu entries not found by name are skipped.
    const bool one = countSelectedItems(lstView) == 1 && currItem >= 1;
    for (QAction* action :
         {m_buttons[ToolCommand::View], m_buttons[ToolCommand::Print], m_buttons[ToolCommand::Condition]})
        action->setEnabled(one);
    frmShortCut& menus = frmShortCut::instance();
    for (const char* name : {"m_confirmSupplier(3)", "m_confirmSupplier(4)", "m_confirmSupplier(5)"})
        if (QAction* item = menus.item(QString::fromLatin1(name)))
            item->setEnabled(one);
}

qint64 frmConfirmSupplier::currentSupplierId() const {
    // currItem is 1-based, so row 1 is item 0. The result is 0 when there is no current row or no
    // such item, and callers read 0 as no supplier.
    const QTreeWidgetItem* item = currItem > 0 ? lstView->topLevelItem(int(currItem - 1)) : nullptr;
    return item ? item->data(0, SupplierIdRole).toLongLong() : 0;
}

void frmConfirmSupplier::Toolbar1_ButtonClick(ToolCommand command) {
    switch (command) {
    case ToolCommand::View:
    case ToolCommand::Print: {
        const qint64 id = currentSupplierId();
        if (id == 0)
            return;
        if (command == ToolCommand::View)
            emit viewSupplierRequested(id);
        else
            emit printSupplierRequested(id);
        return;
    }
    case ToolCommand::Condition:
        viewCondition();
        return;
    case ToolCommand::Memo:
        emit memoRequested();
        return;
    case ToolCommand::Mail:
        showMailList();
        return;
    case ToolCommand::Save:
        Save();
        return;
    case ToolCommand::Cancel:
        close();
        return;
    case ToolCommand::Select:
        tickSelectedRows(true);
        return;
    case ToolCommand::SelectNot:
        tickSelectedRows(false);
        return;
    }
}

void frmConfirmSupplier::showMailList() {
    EmailAddressList::show(this, m_mailLists);
}

void frmConfirmSupplier::setBusy(bool busy) {
    ProgressBar->setVisible(busy);
    setEnabled(!busy);
}

void frmConfirmSupplier::Save() {
    // The Save button's state guards every caller, so an archived or vanished project stays
    // unsaved even when Save is reached another way.
    if (!m_buttons[ToolCommand::Save]->isEnabled())
        return;
    const int rows = lstView->topLevelItemCount();
    std::vector<ConfirmationStore::Tick> ticks;
    ticks.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* item = lstView->topLevelItem(i);
        // One tick per row in list order, keyed by the drawn row id kept in DrawnRowRole.
        ticks.push_back({item->data(0, DrawnRowRole).toLongLong(), item->checkState(0) == Qt::Checked});
    }
    // A range of rows + 1 keeps the maximum above zero for an empty list, since a 0 to 0 range
    // makes QProgressBar show a busy indicator. The bar jumps from 0 to full around the single
    // store call.
    ProgressBar->setRange(0, rows + 1);
    ProgressBar->setValue(0);
    setBusy(true);
    ConfirmationStore::Outcome outcome;
    try {
        outcome = ConfirmationStore::store(m_session.db(), prjoConfirmNo, ticks);
    } catch (const AppError& error) {
        // Nothing was stored; the ticks stay on screen for another try.
        setBusy(false);
        reportError(m_session, error,
                    {QStringLiteral("确认供应商--保存"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    ProgressBar->setValue(rows + 1);
    setBusy(false);
    // Saved closes the window and returns before projectChangedElsewhere. Archived and ProjectGone
    // both fall through to it.
    switch (outcome) {
    case ConfirmationStore::Outcome::Saved:
        emit saved();
        close();
        return;
    case ConfirmationStore::Outcome::Archived:
        lockTicks();
        MessageBox::show(QStringLiteral("项目已经归档，不能再保存供应商的确认信息！"), QMessageBox::Ok,
                         MessageBox::Icon::Information);
        break;
    case ConfirmationStore::Outcome::ProjectGone:
        m_buttons[ToolCommand::Save]->setEnabled(false);
        MessageBox::warning(QStringLiteral("找不到项目“") + prjoConfirmNo.trimmed() +
                            QStringLiteral("”，它可能已被删除。"));
        break;
    }
    emit projectChangedElsewhere();
}

// Shows the condition whose number is in the last column of the current row. A non-number or an
// unknown number ends in the not-found message, and a query error is reported before the viewer is
// made or touched.
void frmConfirmSupplier::viewCondition() {
    const qint64 rows = lstView->topLevelItemCount();
    if (rows == 0 || currItem < 1 || currItem > rows)
        return;
    const QTreeWidgetItem* item = lstView->topLevelItem(int(currItem - 1));
    const QString cell = item->text(lstView->columnCountOfHeaders() - 1).trimmed();
    bool numeric = false;
    const qint64 number = cell.toLongLong(&numeric);
    std::optional<ConfirmationListQuery::StoredCondition> found;
    try {
        if (numeric)
            found = ConfirmationListQuery::condition(m_session.db(), number);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("确认供应商--查看抽签条件"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (!found) {
        MessageBox::show(QStringLiteral("没有找到该条件！"), QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    if (!m_viewer) {
        m_viewer = new frmConfirmSupplierCondition(this);
        connect(m_viewer, &frmConfirmSupplierCondition::previousRequested, this,
                [this] { stepCondition(-1); });
        connect(m_viewer, &frmConfirmSupplierCondition::nextRequested, this, [this] { stepCondition(1); });
        connect(m_viewer, &QDialog::finished, this, &frmConfirmSupplier::conditionViewerClosed);
    }
    // Previous and Next follow the row's place. In a list of 3 rows, row 1 gets only Next, row 3
    // only Previous, and row 2 both.
    m_viewer->showCondition(found->id, found->text, currItem != 1, currItem != rows);
    // While the viewer follows one row, only one row can be selected.
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    selectRow(currItem);
    // Shown only on the first call after the viewer opens or closes; later calls refill it in
    // place.
    if (!showCondition) {
        showCondition = true;
        m_viewer->show();
    }
}

// Moves the current row by delta, ±1 from the viewer's buttons. A list of 0 or 1 rows, or a step
// past either end, does nothing: with 5 rows and currItem 5, +1 gives 6 and returns.
void frmConfirmSupplier::stepCondition(int delta) {
    const qint64 rows = lstView->topLevelItemCount();
    const qint64 next = currItem + delta;
    if (rows <= 1 || next < 1 || next > rows)
        return;
    oldItem = currItem;
    // Deselecting the old row leaves only the new one selected. viewCondition then reads the row
    // from currItem, not from next.
    if (QTreeWidgetItem* old = lstView->topLevelItem(int(oldItem - 1)))
        old->setSelected(false);
    selectRow(next);
    viewCondition();
}

// Runs on the viewer's finished signal, from Exit or its close button. The next viewCondition then
// shows the viewer again, and the list again takes several selected rows.
void frmConfirmSupplier::conditionViewerClosed() {
    showCondition = false;
    lstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
}
