#pragma once

#include <QWebEnginePage>

// The page of the program's browser windows: it stays on the maker's web
// server. A link, form or redirect that leads elsewhere, or asks for a new
// window, goes to the desktop's browser instead; frames from elsewhere are not
// loaded at all.
class MakerPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
