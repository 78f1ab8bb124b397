#include "MakerPage.h"

#include "WebPageOpener.h"

namespace {

// Stands in for a window a page asked for: the first address it is sent to
// goes to the desktop's browser, and the stand-in goes away.
class ForwardingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        WebPageOpener::openElsewhere(url);
        deleteLater();
        return false;
    }
};

} // namespace

bool MakerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The program itself only ever loads the maker's pages (the page opener checks them).
    if (type == NavigationTypeTyped || WebPageOpener::isMakerAddress(url))
        return true;
    if (isMainFrame)
        WebPageOpener::openElsewhere(url);
    return false;
}

QWebEnginePage* MakerPage::createWindow(WebWindowType) {
    return new ForwardingPage(profile(), this);
}
