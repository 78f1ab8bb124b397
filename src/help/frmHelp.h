#pragma once

#include <QDialog>

class QTextBrowser;

// Shows the help page of one topic number from Support/Help/<topic>.html.
class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    void showTopic(int topic);
    int currentTopic() const { return m_topic; }
    void done(int result) override;

    // Opens (or reuses) the one help window at that topic, in front of `from`.
    static void open(int topic, QWidget* from);
    // The help window while one is open.
    static frmHelp* instance();

private:
    QTextBrowser* m_browser;
    int m_topic = 0;
};
