#pragma once

#include "MessageBox.h"

#include <QList>
#include <QQueue>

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

private:
    QQueue<QMessageBox::StandardButton> m_answers;
    QList<MessageBox::Request> m_shown;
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
