#include "WebPages.h"

#include "WebPageOpener.h"
#include "WindowGeometry.h"
#include "frmFeedBack.h"
#include "frmNews.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <unistd.h>

namespace WebPages {

namespace {

// One window per page, as long as it is open.
QPointer<WebPageWindow>& openWindow(WebPageOpener::Page page) {
    static QPointer<WebPageWindow> feedback;
    static QPointer<WebPageWindow> news;
    return page == WebPageOpener::Page::Feedback ? feedback : news;
}

void showPage(WebPageOpener::Page page, const QUrl& address, QWidget* owner, WebPageOpener::Showing showing) {
    QPointer<WebPageWindow>& window = openWindow(page);
    if (window) {
        // An open window takes the new page as it stands, modal or not.
        window->navigate(address);
    } else {
        if (page == WebPageOpener::Page::Feedback)
            window = new frmFeedBack(owner, address);
        else
            window = new frmNews(owner, address);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (showing == WebPageOpener::Showing::Modal)
            window->setWindowModality(Qt::ApplicationModal);
        if (owner) {
            window->move(onScreenOver(window, owner));
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - window->rect().center());
        }
    }
    bringToFront(window);
}

} // namespace

void prepare() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The browser's own pages (an unreachable server, say) in the program's language.
    if (!flags.contains("--lang="))
        flags += " --lang=zh-CN";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void install() {
    WebPageOpener::installBrowserWindows(&showPage, ::geteuid() == 0);
}

} // namespace WebPages
