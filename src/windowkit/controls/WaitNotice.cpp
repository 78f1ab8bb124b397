/*
 * Sets the wait cursor and a status-bar message for the life of a WaitNotice, and the destructor
 * takes both away again. A handler installed by setShownHandlerForTesting is given each text once
 * it is shown.
 */
#include "WaitNotice.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {

std::function<void(const QString&)> shownHandler;

} // namespace

QString WaitNotice::registerLoadingText() {
    return QStringLiteral("正在载入供应商资料，请稍候...");
}

WaitNotice::WaitNotice(QWidget* over, const QString& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Walks up the parents to the nearest QMainWindow; if there is none, only the cursor changes.
    for (QWidget* widget = over; widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<QMainWindow*>(widget)) {
            m_bar = window->statusBar();
            break;
        }
    }
    if (m_bar) {
        m_bar->showMessage(text);
        // repaint() paints at once instead of waiting for the event loop, which the job holds
        // busy.
        m_bar->repaint();
    }
    if (shownHandler)
        shownHandler(text);
}

WaitNotice::~WaitNotice() {
    if (m_bar)
        m_bar->clearMessage();
    // Each override cursor the constructor pushes is popped here once, so nested notices restore
    // the cursor in order.
    QApplication::restoreOverrideCursor();
}

void WaitNotice::setShownHandlerForTesting(std::function<void(const QString&)> shown) {
    shownHandler = std::move(shown);
}
