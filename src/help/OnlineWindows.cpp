#include "OnlineWindows.h"

#include "AppState.h"
#include "FeedbackPage.h"
#include "WebPageOpener.h"
#include "frmMain.h"
#include "frmNewVersion.h"

void registerOnlineWindows() {
    frmMain::registerWindow(QStringLiteral("frmFeedBack"), [](frmMain* main) {
        FeedbackPage::open(FeedbackPage::address(QString(), sysInfo), main, WebPageOpener::Showing::Modeless);
    });
    // An error report handed to the main window: the page opens modal, owned by nobody.
    frmMain::registerWindow(QStringLiteral("errorReport"), [](frmMain* main) {
        FeedbackPage::open(FeedbackPage::address(main->strFeedBack, sysInfo));
    });
    frmMain::registerWindow(QStringLiteral("frmNews"), [](frmMain* main) {
        WebPageOpener::open(WebPageOpener::Page::News, WebPageOpener::newsAddress(), main,
                            WebPageOpener::Showing::Modeless);
    });
    frmMain::registerWindow(QStringLiteral("frmNewVersion"),
                            [](frmMain* main) { frmNewVersion::open(main); });
}
