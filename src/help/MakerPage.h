#pragma once

#include "UserActivation.h"

#include <QElapsedTimer>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;
class QWebEngineView;

// The page of the program's browser windows: it stays on the maker's web
// server. Only a link the user clicks takes another address, or a new window,
// to the desktop's browser; whatever else leads elsewhere (a form, a redirect,
// a script) is refused, and frames from elsewhere are not loaded at all.
class MakerPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Shown in `view`, whose input tells the user's clicks from a script's.
    explicit MakerPage(QWebEngineView* view);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowRequested(QWebEngineNewWindowRequest& request);
    void watch(QObject* object);

    QElapsedTimer m_clock;
    UserActivation m_activation;
};
