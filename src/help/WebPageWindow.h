#pragma once

#include "WebPageState.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

class QFrame;
class QLabel;
class QProgressBar;
class QWebEngineView;

// A window that shows one page of the maker's web server in its own browser,
// covering it with a busy panel while the first page loads and giving up when
// the server keeps it busy too long.
class WebPageWindow : public QDialog {
    Q_OBJECT
public:
    // Sizes in twips; `address` is loaded at once.
    WebPageWindow(QWidget* owner, const QString& caption, int widthTwips, int heightTwips,
                  const QUrl& address, qint64 timeLimitMs = WebPageState::kDefaultTimeLimitMs);

    // Points the browser at `address`; once the first page has shown, later
    // pages show without the busy panel.
    void navigate(const QUrl& address);

    QTimer Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void busyCheck();
    void showState();
    void setBarColour();

    WebPageState m_state;
    QElapsedTimer m_sinceLoad;
    bool m_busy = false;

    QWebEngineView* Web = nullptr;
    QFrame* picInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
