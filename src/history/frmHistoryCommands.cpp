// The commands of the history window on the current project, their enabling,
// the list's mouse and key events and the hand-off of the list to the export.
#include "frmHistory.h"

#include "AppState.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "frmHistoryMemo.h"
#include "frmOutData.h"
#include "frmShortCut.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <climits>

namespace {

// The command a toolbar button or popup item stands for, where it is not its own name.
const QHash<QString, QString>& commandOf() {
    // Toolbar keys ("tb:…") and shortcut-menu items ("m_History(n)") are mapped to the menu item
    // name that decides whether they are available. A name missing from the map stands for itself,
    // so "m_Memo" and "tb:Memo" both resolve to "m_Memo", and "tb:Rnd" resolves to
    // "m_Re_Supplier".
    static const QHash<QString, QString> names = {
        {"tb:Confirm_Supplier", "m_Confirm_Supplier"},
        {"m_History(2)", "m_Confirm_Supplier"},
        {"tb:Modify", "m_Modify"},
        {"tb:Rnd", "m_Re_Supplier"},
        {"tb:Report", "m_Report"},
        {"m_History(6)", "m_Report"},
        {"tb:Confirm_Project", "m_Confirm_Project"},
        {"tb:Memo", "m_Memo"},
        {"m_History(4)", "m_Memo"},
        {"tb:outData", "m_OutData"},
    };
    return names;
}

// The one export list that both isAvailable and OutData check, so the enabled state of the export
// command always matches what OutData will do.
constexpr frmOutData::List kProjectExport = frmOutData::List::Project;

} // namespace

// Resolves the alias first and then decides availability. The memo editor is built into this
// window, so it is always available. The export depends on an exporter for the project list. Every
// other name must resolve to a project command that has been registered; a name that resolves to
// none is unavailable.
bool frmHistory::isAvailable(const QString& name) const {
    const QString target = commandOf().value(name, name);
    if (target == u"m_Memo")
        return true;
    if (target == u"m_OutData")
        return frmOutData::hasExporter(kProjectExport);
    const std::optional<ProjectCommand> which = projectCommandNamed(target);
    return which && hasCommand(*which);
}

void frmHistory::setCommandEnabled(const QString& name, bool wanted) {
    // "m_History(n)" items belong to the shared shortcut menu, not to this window's commands. If
    // the lookup finds no action, no action is changed.
    QAction* action = name.startsWith(u"m_History(") ? frmShortCut::instance().item(name) : command(name);
    if (action)
        action->setEnabled(wanted && isAvailable(name));
    // The search field menu has its own advanced-search item, and it follows the same rule as the
    // menu item.
    if (name == u"m_SeniorSearch" && m_seniorSearchItem)
        m_seniorSearchItem->setEnabled(wanted && isAvailable(name));
}

// A command that is not registered does nothing. The command receives this window and reads the
// session and current row through it.
void frmHistory::runCommand(ProjectCommand which) {
    const auto found = commands().find(which);
    if (found != commands().end())
        found->second(this);
}

void frmHistory::m_Confirm_Supplier_Click() {
    runCommand(ProjectCommand::ConfirmSupplier);
}

void frmHistory::m_Report_Click() {
    runCommand(ProjectCommand::Report);
}

void frmHistory::m_Memo_Click() {
    // An empty number means currItem < 1, so no editor is opened.
    const QString prjNo = currentProjectNumber();
    if (prjNo.isEmpty())
        return;
    frmHistoryMemo::openFor(m_session, prjNo, this);
}

bool frmHistory::hasCurrentRow() const {
    // currItem counts from 1 and is -1 after a filter without rows. The row count is also checked
    // because rows can be removed without a reload.
    return currItem >= 1 && lstView->rows()->rowCount() > 0;
}

void frmHistory::removeCurrentRow() {
    const qint64 removed = currItem;
    // The model counts from 0 and currItem counts from 1. Removing row 5 highlights row 4;
    // removing row 1 highlights the row that is now first.
    lstView->rows()->removeRowAt(int(removed - 1));
    highlightRow(std::max<qint64>(removed - 1, 1));
    // The rows are repainted so the removal shows, because nothing reloads the list.
    lstView->viewport()->update();
}

void frmHistory::showProgress(qint64 done, qint64 total) {
    // QProgressBar works in int, so larger counts are clipped to INT_MAX for both the range and
    // the value.
    ProgressBar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    ProgressBar->setValue(int(std::min<qint64>(done, INT_MAX)));
    ProgressBar->show();
}

void frmHistory::hideProgress() {
    ProgressBar->hide();
}

QString frmHistory::currentProjectNumber() const {
    if (currItem < 1)
        return {};
    return lstView->rows()->keyAt(int(currItem - 1));
}

bool frmHistory::rowIsArchived(qint64 row) const {
    return lstView->rows()->kindAt(int(row - 1)) == ArchivedProject;
}

void frmHistory::enableProjectMenu() {
    // One row must be selected and highlighted. enableByArchiveState runs afterwards and sets the
    // names it lists again, so for those names its result is the final one.
    const bool one = countSelectedItems(lstView) == 1 && m_highlight->exists();
    for (const char* name :
         {"tb:Confirm_Supplier", "tb:Modify", "tb:Rnd", "tb:Report", "tb:Memo", "tb:Confirm_Project",
          "m_History(2)", "m_History(4)", "m_History(6)", "m_Confirm_Supplier", "m_Re_Supplier", "m_Report",
          "m_Modify", "m_Memo", "m_Confirm_Project", "m_Remove"})
        setCommandEnabled(QString::fromLatin1(name), one);
}

void frmHistory::enableByArchiveState() {
    // The commands listed here stay off for an archived project and for an empty list.
    const bool open = currItem >= 1 && lstView->rows()->rowCount() > 0 && !rowIsArchived(currItem);
    for (const char* name : {"tb:Confirm_Project", "tb:Modify", "tb:Rnd", "tb:Report", "m_Confirm_Project",
                             "m_Modify", "m_Re_Supplier"})
        setCommandEnabled(QString::fromLatin1(name), open);
    // Runs last, so a junior operator can never remove a project, whatever the first pass allowed.
    if (m_session.userLevel() == JuniorOperator)
        setCommandEnabled(QStringLiteral("m_Remove"), false);
}

void frmHistory::enableCommands() {
    enableProjectMenu();
    enableByArchiveState();
}

void frmHistory::onHighlightChanged() {
    // currItem is updated before the enabling, because enableByArchiveState reads it.
    currItem = m_highlight->position();
    enableCommands();
}

void frmHistory::highlightRow(qint64 row) {
    m_highlight->setPosition(row);
}

void frmHistory::doubleClickAction() {
    // The user's setting: 0 confirms the supplier, 1 runs the report, 2 opens the memo, and any
    // other value does nothing. Each handler checks for a current row itself.
    switch (m_session.settings().hisDblClick) {
    case 0:
        m_Confirm_Supplier_Click();
        break;
    case 1:
        m_Report_Click();
        break;
    case 2:
        m_Memo_Click();
        break;
    default:
        break;
    }
}

void frmHistory::popupMenu(const QPoint& globalPosition) {
    frmShortCut::instance().popup(QStringLiteral("History"), globalPosition);
}

bool frmHistory::listKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Delete:
        // Delete follows the enabled state of m_Remove, so it is blocked by the same rules. The
        // key is consumed either way.
        if (command(QStringLiteral("m_Remove"))->isEnabled())
            runCommand(ProjectCommand::Remove);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter and Return do the same as a double-click.
        doubleClickAction();
        return true;
    default:
        return false;
    }
}

void frmHistory::OutData() {
    if (!frmOutData::hasExporter(kProjectExport))
        return;
    frmOutData dialog(m_session);
    dialog.setAction(kProjectExport);
    // SQL is read when the dialog asks for the rows, so the export covers the filter of the list
    // as last shown.
    dialog.setListSource([this] { return ExportSource::ofProjects(SQL); });
    dialog.describe(0, QStringLiteral("导出项目信息至Excel中。"));
    dialog.describe(1, QStringLiteral("导出范围为当前搜索结果，") + statusText(2) + QStringLiteral("。"));
    Help::setTopic(&dialog, 10);
    dialog.exec();
}
