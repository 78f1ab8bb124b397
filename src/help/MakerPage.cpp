#include "MakerPage.h"

#include "PageNavigation.h"
#include "WebPageOpener.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

MakerPage::MakerPage(QWebEngineView* view)
    : QWebEnginePage(view) {
    m_clock.start();
    // The page takes its input through a widget the view makes inside itself, now or later.
    watch(view);
    connect(this, &QWebEnginePage::newWindowRequested, this, &MakerPage::windowRequested);
}

void MakerPage::watch(QObject* object) {
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool MakerPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonRelease:
        m_activation.noteInput(m_clock.elapsed());
        break;
    case QEvent::KeyPress: {
        // Enter is how the keyboard follows a link.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_activation.noteInput(m_clock.elapsed());
        break;
    }
    default:
        break;
    }
    return QWebEnginePage::eventFilter(watched, event);
}

bool MakerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // One click leads to one page: whatever the main frame goes to next uses it up.
    const bool byUser = isMainFrame && m_activation.take(m_clock.elapsed());
    const PageNavigation::Request request = type == NavigationTypeLinkClicked
                                                ? PageNavigation::Request::LinkClicked
                                                : PageNavigation::Request::Other;
    switch (PageNavigation::judge(url, request, isMainFrame, byUser)) {
    case PageNavigation::Verdict::Stay:
        return true;
    case PageNavigation::Verdict::OpenElsewhere:
        WebPageOpener::openElsewhere(url);
        return false;
    case PageNavigation::Verdict::Refuse:
        return false;
    }
    return false;
}

QWebEnginePage* MakerPage::createWindow(WebWindowType) {
    // No page for it here: the request that follows says whether the user asked.
    return nullptr;
}

void MakerPage::windowRequested(QWebEngineNewWindowRequest& request) {
    if (PageNavigation::judge(request.requestedUrl(), PageNavigation::Request::NewWindow, true,
                              request.isUserInitiated()) == PageNavigation::Verdict::OpenElsewhere)
        WebPageOpener::openElsewhere(request.requestedUrl());
}
