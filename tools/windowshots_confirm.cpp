// Screenshots of the confirmation window and the condition viewer, over a
// project with a first and a supplementary draw added to the open data file.
// Needs dbConn open and `main` loaded.
#include "AppState.h"
#include "ConfirmationCommands.h"
#include "Controls.h"
#include "ProgramState.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "frmConfirmSupplier.h"
#include "frmConfirmSupplierCondition.h"
#include "frmHistory.h"
#include "frmMain.h"

#include <QApplication>
#include <QList>
#include <QString>

// Four suppliers are added one at a time with bound values so that each new ID can be collected in
// insert order.
void shootConfirmWindows(frmMain& main, const QString& outputFolder) {
    const struct {
        const char* name;
        const char* tel;
        const char* email;
    } suppliers[] = {{"华信纸业有限公司", "010-62345678", "sales@huaxin.cn"},
                     {"晨光文具股份有限公司", "021-57475621", ""},
                     {"得力集团有限公司", "0574-87562123", ""},
                     {"联想（北京）有限公司", "010-58861234", "gov@lenovo.cn"}};
    QList<qint64> ids;
    for (const auto& supplier : suppliers) {
        dbConn->execute(
            QStringLiteral("INSERT INTO Supplier (Name, Tel1, Email, Enabled) VALUES (?, ?, ?, 1)"),
            {QString::fromUtf8(supplier.name), QString::fromUtf8(supplier.tel),
             QString::fromUtf8(supplier.email)});
        // ids[i] is the ID of suppliers[i], which the P_S loop below relies on.
        ids << dbConn->lastInsertId();
    }
    dbConn->execute(
        QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, rndTime) "
                       "VALUES ('ZC2024-101', '区政府办公设备采购', 0, '采购中心二楼评标室', "
                       "'2024-07-09 09:30:00', 'admin', '2024-07-05 10:20:11')"));
    // Two condition records are stored with their text only; conditions keeps their IDs in the
    // same order.
    QList<qint64> conditions;
    for (const char* text : {"【符合】\r\n  大类: 办公用品\r\n  星级: 三星以上\r\n【回避】\r\n  地区: 本区",
                             "【符合】\r\n  大类: 电子产品\r\n【回避】\r\n  (无)"}) {
        dbConn->execute(QStringLiteral("INSERT INTO rndCondition (SQL, TXT) VALUES ('', ?)"),
                        {QString::fromUtf8(text)});
        conditions << dbConn->lastInsertId();
    }
    // Each supplier is tied to the project: i = 0 gets conditions[0], no re-draw time and Confirm
    // 1; i = 3 gets conditions[1], the re-draw time and Confirm 0; i = 1 and 2 get conditions[0]
    // with Confirm 0 and 1.
    for (int i = 0; i < 4; ++i)
        dbConn->execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime, Confirm) "
                           "VALUES ('ZC2024-101', ?, ?, ?, ?)"),
            {ids[i], conditions[i == 3 ? 1 : 0],
             i == 3 ? QVariant(QStringLiteral("2024-07-06 15:02:40")) : QVariant(), i % 2 == 0 ? 1 : 0});
    // Position and size are fixed before the windows open so the shot is the same on each run.
    userSettings.ConfirmWS = 0;
    userSettings.ConfirmLeft = userSettings.ConfirmTop = 0;
    userSettings.ConfirmWidth = 13500;
    userSettings.ConfirmHeight = 6750;
    // The commands are registered before the history window is opened and its confirm command is
    // run.
    registerConfirmationCommands();
    frmHistory* history = frmHistory::openOver(&main, main.session(), main.listStyleSheet());
    // Without a history window nothing is grabbed, though the inserted rows stay in the data file.
    if (!history)
        return;
    // Every row is checked for the project number, and highlightRow receives row + 1, so model row
    // 0 would be passed as 1.
    const QAbstractItemModel* rows = control<RowListView>(history, "lstView")->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data().toString() == u"ZC2024-101")
            history->highlightRow(row + 1);
    }
    history->m_Confirm_Supplier_Click();
    // If no confirmation window exists after the command, both shots are skipped.
    if (frmConfirmSupplier* window = frmConfirmSupplier::instance()) {
        QApplication::processEvents();
        window->grab().save(outputFolder + QStringLiteral("/frmConfirmSupplier.png"));
        window->selectRow(4);
        window->viewCondition();
        if (frmConfirmSupplierCondition* viewer = window->conditionViewer()) {
            QApplication::processEvents();
            viewer->grab().save(outputFolder + QStringLiteral("/frmConfirmSupplierCondition.png"));
        }
        // The windows are closed, the confirm window before the history window, and events are
        // processed so both closes finish before the next shot function starts.
        window->close();
    }
    history->close();
    QApplication::processEvents();
}
