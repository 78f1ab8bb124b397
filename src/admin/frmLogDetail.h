#pragma once

#include <QDialog>
#include <QHash>
#include <array>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class frmLog;

// One entry of the log window's page in full, stepping to the row above or
// below it. Modeless and owned by the log window, which fills it.
class frmLogDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmLogDetail(frmLog* log);

    struct Entry {
        QString number;
        QString time;
        QString user;
        QString event;
        QString type;
    };
    // Shows an entry with the commands its row allows.
    void showEntry(const Entry& entry, bool previousEnabled, bool nextEnabled, bool feedBackEnabled);

    // Asks the log window to step one row up (-1, a newer entry) or down (+1) on its page.
    void step(int direction);

    // Toolbar buttons by key: "Previous", "Next", "feedBack", "Exit".
    QAction* command(const QString& key) const { return m_commands.value(key); }

    void reject() override;

signals:
    void stepRequested(int direction);
    void feedBackRequested();
    // The window closed: the log window's list selects several rows again.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // txt(0) number, txt(1) time, txt(2) user, txt(4) type; the event has a box of several lines.
    std::array<QLineEdit*, 5> txt{};
    QPlainTextEdit* txtEvent;

    QHash<QString, QAction*> m_commands; // by key, for command()
    QAction* m_previousButton = nullptr;
    QAction* m_nextButton = nullptr;
    QAction* m_feedBackButton = nullptr;
};
