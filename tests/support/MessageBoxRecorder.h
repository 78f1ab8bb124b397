#pragma once

#include "MessageBox.h"

#include <QList>
#include <QQueue>
#include <functional>

// Answers the program's message boxes while it lives and records every box
// shown. Boxes beyond the queued answers get their default (or first) button.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();

    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }
    const QList<MessageBox::Request>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Runs while each box is open, before it is answered: what another copy of the
    // program does while the user reads the question.
    void whileShown(std::function<void(const MessageBox::Request&)> action) {
        m_whileShown = std::move(action);
    }

private:
    QQueue<QMessageBox::StandardButton> m_answers;
    QList<MessageBox::Request> m_shown;
    std::function<void(const MessageBox::Request&)> m_whileShown;
};

// Records requests to end the program instead of ending the test.
class ProgramEndRecorder {
public:
    ProgramEndRecorder();
    ~ProgramEndRecorder();
    bool requested() const { return m_requested; }
    int exitCode() const { return m_exitCode; }

private:
    bool m_requested = false;
    int m_exitCode = 0;
};
