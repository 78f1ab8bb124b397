#include "OnlineWindows.h"

#include "AppState.h"
#include "FeedbackPage.h"
#include "frmMain.h"

void registerOnlineWindows() {
    frmMain::registerWindow(QStringLiteral("frmFeedBack"),
                            [](frmMain*) { FeedbackPage::open(FeedbackPage::address(QString(), sysInfo)); });
}
