#pragma once

#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <functional>

class QWidget;

// Shows, for as long as it lives, that the program waits on the user-interface
// thread for a short background job: the busy pointer, and `text` in the status
// bar of the main window that `over` belongs to, painted at once.
class WaitNotice {
public:
    WaitNotice(QWidget* over, const QString& text);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    // What the status bar says while an answer waits for the register's load or
    // the database's answer in its stead.
    static QString registerLoadingText();

    // Told each text once it is on show, for tests; empty for none.
    static void setShownHandlerForTesting(std::function<void(const QString& text)> shown);

private:
    QPointer<QStatusBar> m_bar;
};
