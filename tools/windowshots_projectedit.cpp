// Screenshots of the project edit's result window and the advanced project
// search. Needs dbConn open, `main` loaded and the history projects added.
#include "AppState.h"
#include "Controls.h"
#include "ProgramState.h"
#include "ProjectPrefill.h"
#include "Session.h"
#include "frmHistory.h"
#include "frmHistorySearch.h"
#include "frmMain.h"
#include "frmResult.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>

void shootProjectEditWindows(frmMain& main, const QString& outputFolder) {
    // Two custom fields are set on ZB2024-002, so the edit window shows them and the search has
    // something to match.
    dbConn->execute(QStringLiteral("UPDATE Project SET P_Field1 = '市第一中学', P_Field2 = '竞争性谈判' "
                                   "WHERE prjNo = 'ZB2024-002'"));
    frmHistory* history = frmHistory::openOver(&main, main.session(), main.listStyleSheet());
    // Without the history window nothing is shot, since both windows below are opened over it.
    if (!history)
        return;
    QApplication::processEvents();

    {
        // The result window is parented to the history window and opened in ModifyProject mode. It
        // is filled from the stored project, then hidden after the shot and destroyed at the end
        // of the block.
        frmResult result(history, main.session(), QString(), DrawMode::ModifyProject);
        result.editProject(ProjectPrefill::readProject(*dbConn, QStringLiteral("ZB2024-002")));
        result.show();
        QApplication::processEvents();
        result.grab().save(outputFolder + QStringLiteral("/frmResult_modify.png"));
        result.hide();
    }

    // The search window may not open, and its shot is skipped then. The second txtF field is the
    // one filled.
    if (frmHistorySearch* search = frmHistorySearch::showFor(history)) {
        control<QLineEdit>(search, "txtNo")->setText(QStringLiteral("ZB2024"));
        control<QLineEdit>(search, "txtF", 1)->setText(QStringLiteral("市第一中学"));
        QApplication::processEvents();
        search->grab().save(outputFolder + QStringLiteral("/frmHistorySearch.png"));
        search->close();
    }
    history->close();
    QApplication::processEvents();
}
