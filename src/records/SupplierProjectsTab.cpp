/*
 * Fills the supplier editor's projects list with one row per project of a supplier, across seven
 * columns. It then styles the list from the main list's view options. Each call to show() clears
 * the list first, so it replaces the rows. While rows are added, m_filling stays true, and a scope
 * guard resets it on every exit from the block. Icons, time texts and the style sheet come from
 * the helpers in the anonymous namespace.
 */
#include "SupplierProjectsTab.h"

#include "DateTimeText.h"
#include "MenuIcons.h"
#include "SelectionColours.h"
#include "SupplierProjects.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

// "HISTORY" marks an archived project, "HISTORY2" an open one.
QIcon projectIcon(bool archived) {
    // Archived projects get the application's own icon. Open ones take the desktop theme's
    // calendar icon, which is a null icon where the theme has none.
    return archived ? MenuIcons::icon(QStringLiteral("HISTORY"))
                    : QIcon::fromTheme(QStringLiteral("x-office-calendar"));
}

// When dateTimeFromText gives an invalid moment, the stored text is shown unchanged; for example,
// an empty rndTime stays empty rather than failing.
QString timeText(const QString& stored, const QString& format) {
    const QDateTime moment = dateTimeFromText(stored);
    return moment.isValid() ? moment.toString(format) : stored;
}

// The shared selection rules always come first. A grey right and bottom border on each item is
// appended for grid lines, and a blue underlined hover is appended for hot tracking.
QString projectListStyle(bool gridLines, bool hotTracking) {
    QString style = SelectionColours::selectionRules();
    if (gridLines)
        style += QStringLiteral(
            "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }");
    if (hotTracking)
        style += QStringLiteral("QTreeView::item:hover { color: #0000cc; text-decoration: underline; }");
    return style;
}

} // namespace

SupplierProjectsTab::SupplierProjectsTab(QTreeWidget* list, const Session& session)
    : m_list(list)
    , m_session(session) {}

void SupplierProjectsTab::show(qint64 supplierId, bool gridLines, bool hotTracking) {
    // Clearing first means a supplier id of 0, an unsaved supplier, leaves the list empty.
    m_list->clear();
    if (supplierId != 0) {
        const QList<SupplierProjects::Project> projects =
            SupplierProjects::ofSupplier(m_session.db(), supplierId);
        // Stepping and OK wait while the rows are added; the window keeps painting.
        m_filling = true;
        // The guard's destructor sets the flag back to false however the block is left, including
        // by an exception while rows are built.
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{m_filling};
        for (qint64 row = 0; row < projects.size(); ++row) {
            // On rows 0, 50, 100 and so on, pending paint and timer events run. User input is held
            // back, so clicks cannot reach the editor while it fills.
            if (row % 50 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const SupplierProjects::Project& project = projects.at(row);
            // Passing the list as parent appends the item as a top-level row, owned by the list.
            auto* item = new QTreeWidgetItem(m_list);
            item->setText(0, project.prjNo.trimmed());
            item->setIcon(0, projectIcon(project.archived));
            // The row's state key is stored under UserRole next to its icon.
            item->setData(0, Qt::UserRole,
                          project.archived ? QStringLiteral("HISTORY") : QStringLiteral("HISTORY2"));
            item->setText(1, project.name);
            // The archived column holds a check mark or a single space, centred.
            item->setText(2, project.archived ? QStringLiteral("√") : QStringLiteral(" "));
            item->setTextAlignment(2, Qt::AlignCenter);
            item->setText(3, project.address);
            // An empty bid time leaves column 4 blank. The draw time in column 6 always goes
            // through timeText and is shown with seconds.
            if (!project.pbTime.isEmpty())
                item->setText(4, timeText(project.pbTime, QStringLiteral("yyyy-M-d HH:mm")));
            item->setText(5, project.userName);
            item->setText(6, timeText(project.rndTime, QStringLiteral("yyyy-M-d HH:mm:ss")));
            item->setTextAlignment(6, Qt::AlignCenter);
        }
    }
    // Grid lines follow the main list only when there is a row to draw them on.
    const bool showGrid = gridLines && m_list->topLevelItemCount() > 0;
    // With no rows, grid lines stay off even when the main list shows them.
    m_list->setStyleSheet(projectListStyle(showGrid, hotTracking));
    // The chosen options are also kept as dynamic properties on the list widget.
    m_list->setProperty("gridLines", showGrid);
    m_list->setProperty("hotTracking", hotTracking);
}
