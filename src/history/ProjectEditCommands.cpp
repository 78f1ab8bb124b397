// The history window's project edit, supplementary draw and advanced search.
#include "ProjectEditCommands.h"

#include "AppError.h"
#include "DrawWindows.h"
#include "ErrorReport.h"
#include "Help.h"
#include "ListView.h"
#include "MessageBox.h"
#include "ProjectPrefill.h"
#include "Session.h"
#include "frmHistory.h"
#include "frmRand2.h"
#include "frmResult.h"

namespace {

void refuseArchived() {
    MessageBox::show(QStringLiteral("项目已经归档，不允许再修改项目的任何信息！"), QMessageBox::Ok,
                     MessageBox::Icon::Information);
}

void refuseGone() {
    MessageBox::show(QStringLiteral("没有找到相关的项目信息！"), QMessageBox::Ok, MessageBox::Icon::Warning);
}

// The list as the data file now holds it, on the same page.
void refreshList(frmHistory* history) {
    history->showListAt(history->currPage);
}

void m_Modify_Click(frmHistory* history) {
    if (!history->hasCurrentRow())
        return;
    bool saved = false;
    try {
        // The stored row decides, not the list's cells, which may be out of date.
        const RecordSet project =
            ProjectPrefill::readProject(history->session().db(), history->currentProjectNumber());
        if (ProjectPrefill::isArchived(project)) {
            refuseArchived();
            return;
        }
        if (project.isEmpty()) {
            refuseGone();
            return;
        }
        // A project edit shows no list: it needs nothing of the main window.
        frmResult result(history, history->session(), QString(), DrawMode::ModifyProject);
        result.editProject(project);
        QObject::connect(&result, &frmResult::saved, &result, [&saved] { saved = true; });
        result.exec();
    } catch (const AppError& error) {
        reportError(history->session(), error,
                    {QStringLiteral("历史抽签--修改项目"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    if (saved)
        refreshList(history);
}

void m_Re_Supplier_Click(frmHistory* history) {
    if (!history->hasCurrentRow())
        return;
    QString prjNo;
    try {
        const RecordSet project =
            ProjectPrefill::readProject(history->session().db(), history->currentProjectNumber());
        if (project.isEmpty()) {
            refuseGone();
            return;
        }
        if (ProjectPrefill::isArchived(project)) {
            refuseArchived();
            return;
        }
        prjNo = project.text(0, QStringLiteral("prjNo"));
    } catch (const AppError& error) {
        reportError(history->session(), error,
                    {QStringLiteral("历史抽签--补抽供应商"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    bool saved = false;
    const DrawWindowLinks& links = history->drawWindowLinks();
    frmRand2 window(history, history->session(), links.host, DrawMode::Supplementary, prjNo);
    if (links.linkDraw)
        links.linkDraw(window);
    window.setWindowTitle(QStringLiteral("随机抽签 - 补抽 ") + prjNo.trimmed());
    Help::setTopic(&window, 1005);
    QObject::connect(&window, &frmRand2::drawSaved, &window, [&saved] { saved = true; });
    window.exec();
    if (saved)
        refreshList(history);
}

} // namespace

void registerProjectEditCommands() {
    frmHistory::registerCommand(frmHistory::ProjectCommand::Modify, m_Modify_Click);
    frmHistory::registerCommand(frmHistory::ProjectCommand::ReSupplier, m_Re_Supplier_Click);
    frmHistory::registerCommand(frmHistory::ProjectCommand::SeniorSearch,
                                [](frmHistory* history) { history->openSeniorSearch(); });
}
