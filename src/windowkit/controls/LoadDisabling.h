#pragma once

#include <QPointer>
#include <QWidget>

// Keeps a window disabled during a load, but only from the moment the load lets
// it paint (a wait notice, a step of the progress bar). A quick load paints
// nothing before its rows are in, and disabling it would only make every
// control repaint twice, greyed and back, for a look no one sees. The window is
// enabled again by end(), or when this goes, also after an error.
class LoadDisabling {
public:
    explicit LoadDisabling(QWidget* window)
        : m_window(window) {}
    ~LoadDisabling() { end(); }
    LoadDisabling(const LoadDisabling&) = delete;
    LoadDisabling& operator=(const LoadDisabling&) = delete;

    // Called before the load lets events through.
    void beforePainting() {
        if (!m_disabled && m_window) {
            m_window->setEnabled(false);
            m_disabled = true;
        }
    }
    void end() {
        if (m_disabled && m_window)
            m_window->setEnabled(true);
        m_disabled = false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_disabled = false;
};
