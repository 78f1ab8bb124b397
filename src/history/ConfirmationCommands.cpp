// The history window's commands on the drawn suppliers of a project:
// confirming them, archiving the project and removing it.
#include "ConfirmationCommands.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "DrawWindows.h"
#include "ErrorReport.h"
#include "ListView.h"
#include "MessageBox.h"
#include "ProjectArchive.h"
#include "ProjectRecord.h"
#include "Session.h"
#include "frmConfirmSupplier.h"
#include "frmHistory.h"
#include "frmHistoryMemo.h"

#include <QPointer>

namespace {

// Location names passed to reportError when the archive and remove commands fail.
const QString kArchiveLocation = QStringLiteral("历史抽签--确认项目");
const QString kRemoveLocation = QStringLiteral("历史抽签--删除项目");

// Shown when the selected project's row is no longer stored.
void reportGone(const QString& prjNo) {
    MessageBox::warning(QStringLiteral("找不到项目“") + prjNo.trimmed() +
                        QStringLiteral("”，它可能已被删除。"));
}

// Reloads the page the history window is on, keeping the user's place.
void reloadPage(frmHistory* history) {
    history->showListAt(history->currPage);
}

// Opens the supplier confirmation window for the selected project. The project is read fresh, then
// the window is linked and loaded while progress shows in the history window. Only after that is
// the history window disabled and the new window shown.
void openConfirmation(frmHistory* history) {
    if (!history->hasCurrentRow())
        return;
    const QString prjNo = history->currentProjectNumber();
    if (prjNo.isEmpty())
        return;
    // Starts null, so deleting it in the catch does nothing when the failure came before the
    // window was built.
    QPointer<frmConfirmSupplier> window;
    try {
        // Read from storage rather than taken from the list, since another copy may have changed
        // or removed the project.
        const std::optional<ProjectRecord> project = ProjectRecord::read(history->session().db(), prjNo);
        if (!project) {
            reportGone(prjNo);
            reloadPage(history);
            return;
        }
        const DrawWindowLinks& links = history->drawWindowLinks();
        window = new frmConfirmSupplier(history, history->session(), links.host.listStyle);
        if (links.linkConfirmation)
            links.linkConfirmation(*window);
        const frmConfirmSupplier::Project listed{project->prjNo,  project->name,    project->address,
                                                 project->pbTime, project->rndTime, project->archived};
        window->loadProject(listed,
                            [history](qint64 read, qint64 total) { history->showProgress(read, total); });
        history->hideProgress();
    } catch (const AppError& error) {
        history->hideProgress();
        delete window.data();
        reportError(history->session(), error,
                    {QStringLiteral("历史抽签-确认供应商"), QString(), history, ReportVariant::Full});
        return;
    }
    // Trimmed once and captured, so the memo editor opens for this project even after the history
    // selection moves.
    const QString number = prjNo.trimmed();
    // The memo connection uses the window as its context, so it ends when the window is destroyed;
    // the session is copied into the handler.
    frmConfirmSupplier* shown = window.data();
    // The memo editor goes over this window: the history window is disabled meanwhile.
    QObject::connect(
        shown, &frmConfirmSupplier::memoRequested, shown,
        [shown, number, session = history->session()] { frmHistoryMemo::openFor(session, number, shown); });
    QObject::connect(shown, &frmConfirmSupplier::projectChangedElsewhere, history, [history] {
        reloadPage(history);
        // The reload enables the history window; it waits for this one still.
        history->setEnabled(false);
    });
    // Disabled only after a successful load; the early returns above leave the history window
    // usable.
    history->setEnabled(false);
    window->show();
}

// Archives the selected project after two Yes answers. Before any question, it refuses projects
// already archived and, for users below SuperAdministrator, projects not yet evaluated.
// ProjectArchive::archive checks both conditions again against the stored row.
void archiveProject(frmHistory* history) {
    if (!history->hasCurrentRow())
        return;
    const QString prjNo = history->currentProjectNumber();
    if (prjNo.isEmpty())
        return;
    Database& db = history->session().db();
    // Every user level below SuperAdministrator must wait for the evaluation time.
    const bool timeRule = history->session().userLevel() < SuperAdministrator;
    const QString alreadyArchived = QStringLiteral("项目已经归档，不需要再归档！");
    const QString tooEarly = QStringLiteral("一、二等级用户必须在评标时间之后才能归档项目。");
    try {
        const std::optional<ProjectRecord> project = ProjectRecord::read(db, prjNo);
        if (!project) {
            reportGone(prjNo);
            reloadPage(history);
            return;
        }
        if (project->archived) {
            MessageBox::show(alreadyArchived, QMessageBox::Ok, MessageBox::Icon::Information);
            return;
        }
        if (timeRule && !ProjectArchive::evaluationTimeReached(project->pbTime, currentDateTime())) {
            MessageBox::show(tooEarly, QMessageBox::Ok, MessageBox::Icon::Warning,
                             QStringLiteral("没有的权限"));
            return;
        }
        const QString number = project->prjNo.trimmed();
        const QString first =
            QStringLiteral("确实要对编号为“") + number + QStringLiteral("”的项目进行归档吗？") +
            QStringLiteral("\n\n归档后不允许再次修改项目相关信息！\n\n确认之前系统还会再提醒你一次。");
        // Both questions default to No, and any answer but Yes ends the command without archiving.
        for (const QString& question : {first, QStringLiteral("点“是”归档项目，“否”取消此次操作。")}) {
            if (MessageBox::show(question, QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                                 QStringLiteral("项目归档"), QMessageBox::No) != QMessageBox::Yes)
                return;
        }
        // The stored project decides again, as another copy may have changed it meanwhile.
        const ProjectArchive::Result result =
            ProjectArchive::archive(db, number, timeRule, history->session().userName(), currentDateTime());
        // Done announces the change through projectsChanged; the other outcomes only explain why
        // nothing was archived.
        switch (result.outcome) {
        case ProjectArchive::Outcome::Done:
            emit history->projectsChanged();
            break;
        case ProjectArchive::Outcome::AlreadyArchived:
        case ProjectArchive::Outcome::Archived:
            MessageBox::show(alreadyArchived, QMessageBox::Ok, MessageBox::Icon::Information);
            break;
        case ProjectArchive::Outcome::TooEarly:
            MessageBox::show(tooEarly, QMessageBox::Ok, MessageBox::Icon::Warning,
                             QStringLiteral("没有的权限"));
            break;
        case ProjectArchive::Outcome::ProjectGone:
            reportGone(number);
            break;
        }
    } catch (const AppError& error) {
        // The error report has no owning window here, unlike the report from the confirmation
        // window.
        reportError(history->session(), error, {kArchiveLocation, QString(), nullptr, ReportVariant::Full});
        return;
    }
    // Reached after every outcome of the archive call, so the list shows the stored state; the
    // early returns above skip it.
    reloadPage(history);
}

// Deletes the selected project after one Yes. A JuniorOperator gets no effect at all, and only
// SuperAdministrator or higher may delete an archived project.
void removeProject(frmHistory* history) {
    const Session& session = history->session();
    if (!history->hasCurrentRow() || session.userLevel() == JuniorOperator)
        return;
    const QString prjNo = history->currentProjectNumber();
    if (prjNo.isEmpty())
        return;
    // Passed to remove as well, so the stored row is judged by the same rule.
    const bool mayRemoveArchived = session.userLevel() >= SuperAdministrator;
    try {
        const std::optional<ProjectRecord> project = ProjectRecord::read(session.db(), prjNo);
        if (!project) {
            reportGone(prjNo);
            reloadPage(history);
            return;
        }
        // A senior operator leaves an archived project alone, without a word.
        if (project->archived && !mayRemoveArchived)
            return;
        if (MessageBox::show(QStringLiteral("确实要删除此项目吗？删除后不可恢复。"),
                             QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                             QStringLiteral("删除"), QMessageBox::No) != QMessageBox::Yes)
            return;
        const QString number = project->prjNo.trimmed();
        const ProjectArchive::Result result =
            ProjectArchive::remove(session.db(), number, mayRemoveArchived, session.userName());
        // Any outcome other than Done, including a project archived meanwhile, reloads the page
        // instead of removing the row.
        if (result.outcome != ProjectArchive::Outcome::Done) {
            if (result.outcome == ProjectArchive::Outcome::ProjectGone)
                reportGone(number);
            // Archived meanwhile: the reload shows it.
            reloadPage(history);
            return;
        }
        // The row goes without a reload; the commands follow the new current row.
        history->removeCurrentRow();
        emit history->projectsChanged();
    } catch (const AppError& error) {
        reportError(history->session(), error, {kRemoveLocation, QString(), nullptr, ReportVariant::Full});
    }
}

} // namespace

// Binds ConfirmSupplier, ConfirmProject and Remove to opening the confirmation window, archiving
// and deleting.
void registerConfirmationCommands() {
    frmHistory::registerCommand(frmHistory::ProjectCommand::ConfirmSupplier, openConfirmation);
    frmHistory::registerCommand(frmHistory::ProjectCommand::ConfirmProject, archiveProject);
    frmHistory::registerCommand(frmHistory::ProjectCommand::Remove, removeProject);
}
