// Screenshots of the log viewer, its detail window and its advanced search,
// over a few entries added to the open data file. Needs dbConn open and `main`
// loaded.
#include "AppState.h"
#include "ProgramState.h"
#include "UserSettings.h"
#include "frmLog.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmMain.h"

#include <QApplication>
#include <QString>

void shootLogWindows(frmMain& main, const QString& outputFolder) {
    // Five entries are added with types 1, 2 and 3, so the list shows each kind and the detail
    // window has an entry to open.
    dbConn->executeScript(
        QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES "
                       "('2024-06-10 08:01:12', 'admin', 1, '登录系统'),"
                       "('2024-06-10 08:15:40', 'admin', 1, '保存项目『ZB2024-003』的抽签结果'),"
                       "('2024-06-10 09:02:05', '张伟', 2, '密码错误'),"
                       "('2024-06-10 10:30:00', 'admin', 3, '错误位置:历史抽签--读取列表  错误描述:磁盘已满  "
                       "错误对象:Database  "
                       "错误号:13'),"
                       "('2024-06-10 11:45:21', 'admin', 1, '退出系统')"));
    // The window state, position, size and search flag are set in userSettings before opening, so
    // frmLog opens at a fixed size and place with its search shown.
    userSettings.LogWS = 0;
    userSettings.LogLeft = userSettings.LogTop = 0;
    userSettings.LogWidth = 14000;
    userSettings.LogHeight = 7000;
    userSettings.showLogSearch = true;
    frmLog::openOver(&main, main.session(), {main.listStyleSheet(), main.softCaption});
    frmLog* window = frmLog::instance();
    // If openOver leaves no instance, no log shots are taken.
    if (!window)
        return;
    QApplication::processEvents();
    window->grab().save(outputFolder + QStringLiteral("/frmLog.png"));

    window->selectRow(2);
    // Double-clicking the selected row opens the detail window. That window and the search window
    // may be missing, and each shot is skipped then.
    window->lstView_DblClick();
    if (frmLogDetail* detail = window->detailWindow()) {
        QApplication::processEvents();
        detail->grab().save(outputFolder + QStringLiteral("/frmLogDetail.png"));
    }
    window->openSeniorSearch();
    if (frmLogSearch* search = window->searchWindow()) {
        QApplication::processEvents();
        search->grab().save(outputFolder + QStringLiteral("/frmLogSearch.png"));
    }
    // The events are processed after the close so the window has finished closing before the
    // function returns.
    window->close();
    QApplication::processEvents();
}
