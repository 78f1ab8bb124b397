#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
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

    // Steps one row up (-1, a newer entry) or down (+1) on the log window's page.
    void step(int direction);

    // Toolbar buttons by key: "Previous", "Next", "feedBack", "Exit".
    QAction* command(const QString& key) const { return m_commands.value(key); }

    // txt(0) number, txt(1) time, txt(2) user, txt(4) type; the event has a box of several lines.
    std::array<QLineEdit*, 5> txt{};
    QPlainTextEdit* txtEvent;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<frmLog> m_log;
    QHash<QString, QAction*> m_commands;
};
