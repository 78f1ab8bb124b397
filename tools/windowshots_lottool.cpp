// Screenshots of the lot-drawing windows: the named draws, a draw's values in
// two views, the rolling draw while rolling and with a pick, and the history.
// Needs dbConn open, logged in as admin.
#include "AppState.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "LotValueStore.h"
#include "ProgramState.h"
#include "Session.h"
#include "frmCQ.h"
#include "frmCqHistory.h"
#include "frmCqRand.h"
#include "frmCqValue.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace {

// This helper shows the window itself before grabbing it, so callers only need to fill the window
// in.
void grab(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

void shootLotToolWindows(const QString& outputFolder) {
    const char* draws[] = {"值班", "年会抽奖", "座位", "出差人选", "DEMO", "卫生轮值", "午餐"};
    // Seven named draws are added, with i + 1 passed for both numbers. For example, the fifth draw
    // gets 5 and 5.
    for (int i = 0; i < 7; ++i)
        LotDrawStore::addDraw(*dbConn, {QString::fromUtf8(draws[i]), i + 1, i + 1});
    const QStringList names{"张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十"};
    // The eight names go into the 值班 draw with values 1 to 8 in list order.
    for (int i = 0; i < names.size(); ++i)
        LotValueStore::addValue(*dbConn, QStringLiteral("值班"), {names.at(i), i + 1});
    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        frmCQ window(programSession());
        window.showList();
        grab(window, outputFolder, QStringLiteral("frmCQ"));
    }
    {
        frmCqValue window(programSession(), QStringLiteral("值班"), 1);
        window.loadWindow();
        // The same window is shot in view V4 and then in view V1.
        window.chooseView(QStringLiteral("V4"));
        grab(window, outputFolder, QStringLiteral("frmCqValue"));
        window.chooseView(QStringLiteral("V1"));
        grab(window, outputFolder, QStringLiteral("frmCqValue_icons"));
        window.chooseView(QStringLiteral("V4"));
    }
    // Starting the draw's memory and saving two picks gives the rolling window and the history
    // earlier picks to show.
    LotDrawStore::startMemory(*dbConn, QStringLiteral("值班"));
    LotHistoryStore::savePick(*dbConn, QStringLiteral("值班"), QStringLiteral("王五"), true, currUserName);
    LotHistoryStore::savePick(*dbConn, QStringLiteral("值班"), QStringLiteral("李四"), true, currUserName);
    {
        frmCqRand window(programSession(), QStringLiteral("值班"), names);
        window.loadWindow();
        // The timer handler is called seven times directly, so the rolling names have moved
        // without waiting on a real timer. cmdStop_Click then settles on a pick for the second
        // shot.
        window.cmdStart_Click();
        for (int tick = 0; tick < 7; ++tick)
            window.Timer1_Timer();
        grab(window, outputFolder, QStringLiteral("frmCqRand_rolling"));
        window.cmdStop_Click();
        grab(window, outputFolder, QStringLiteral("frmCqRand_picked"));
        // cmdCancel_Click runs before the block ends and destroys the window.
        window.cmdCancel_Click();
    }
    {
        frmCqHistory window(programSession(), QStringLiteral("值班"), 1);
        window.showList();
        grab(window, outputFolder, QStringLiteral("frmCqHistory"));
    }
}
