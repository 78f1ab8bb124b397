#include "MessageBoxRecorder.h"

#include "ProgramEnd.h"

MessageBoxRecorder::MessageBoxRecorder() {
    MessageBox::setHandler([this](const MessageBox::Request& request) {
        m_shown.append(request);
        if (m_whileShown)
            m_whileShown(request);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        for (int bit = 0; bit < 32; ++bit) {
            const auto button = QMessageBox::StandardButton(1u << bit);
            if (request.buttons.testFlag(button))
                return button;
        }
        return QMessageBox::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    MessageBox::setHandler({});
}

QStringList MessageBoxRecorder::texts() const {
    QStringList result;
    for (const MessageBox::Request& request : m_shown)
        result << request.text;
    return result;
}

ProgramEndRecorder::ProgramEndRecorder() {
    ProgramEnd::setHandler([this](int code) {
        m_requested = true;
        m_exitCode = code;
    });
}

ProgramEndRecorder::~ProgramEndRecorder() {
    ProgramEnd::setHandler({});
}
