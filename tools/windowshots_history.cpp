// Screenshots of the history window and the memo editor, over a few projects
// added to the open data file. Needs dbConn open and `main` loaded.
#include "AppState.h"
#include "Controls.h"
#include "ProgramState.h"
#include "UserSettings.h"
#include "frmHistory.h"
#include "frmHistoryMemo.h"
#include "frmMain.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>

// Four projects are added, one confirmed and one without a pbTime, so the list shows both states
// and an empty time cell.
void shootHistoryWindows(frmMain& main, const QString& outputFolder) {
    dbConn->executeScript(QStringLiteral(
        "INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, rndTime, P_Field1, P_Field2, "
        "Memo) "
        "VALUES "
        "('ZB2024-001', '市政府办公楼维修工程', 1, '市政府采购中心三楼会议室', '2024-03-12 09:30:00', "
        "'admin', "
        "'2024-03-08 10:15:22', '市机关事务管理局', '公开招标', '已归档'),"
        "('ZB2024-002', '第一中学计算机教室设备采购', 0, '教育局评标室', '2024-04-02 14:00:00', 'admin', "
        "'2024-03-28 16:40:05', '市第一中学', '竞争性谈判', ''),"
        "('ZB2024-003', '人民医院医疗器械采购（二期）', 0, '卫健委二楼', '2024-05-20 09:00:00', 'admin', "
        "'2024-05-15 11:02:47', '市人民医院', '公开招标', ''),"
        "('ZB2024-004', '城区道路照明节能改造', 0, '住建局会议室', NULL, 'admin', '2024-06-03 08:55:10', "
        "'市住建局', '询价', '')"));
    // Position and size are set before openOver so the window opens at the top-left at a fixed
    // size.
    userSettings.HistoryWS = 0;
    userSettings.HistoryLeft = userSettings.HistoryTop = 0;
    userSettings.HistoryWidth = 16500;
    userSettings.HistoryHeight = 8250;
    frmHistory* window = frmHistory::openOver(&main, main.session(), main.listStyleSheet());
    // Without a history window neither shot is taken, though the projects stay in the data file.
    if (!window)
        return;
    QApplication::processEvents();
    window->grab().save(outputFolder + QStringLiteral("/frmHistory.png"));

    // The memo editor opens for the highlighted row; the text set below replaces whatever it
    // loaded, so the shot does not depend on that project's Memo.
    window->highlightRow(2);
    window->m_Memo_Click();
    if (frmHistoryMemo* memo = frmHistoryMemo::instance()) {
        control<QPlainTextEdit>(memo, "txtMemo")
            ->setPlainText(
                QStringLiteral("[2024-04-02 15:20:00] 已电话通知三家供应商到场。\n联系人：李娜 13800138000"));
        QApplication::processEvents();
        memo->grab().save(outputFolder + QStringLiteral("/frmHistoryMemo.png"));
        memo->Flag_It = false;
        memo->close();
    }
    // Events are processed after the close so the window is gone before the next shot function
    // runs.
    window->close();
    QApplication::processEvents();
}
