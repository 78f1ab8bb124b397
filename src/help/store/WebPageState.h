#pragma once

#include <QString>
#include <QtGlobal>

// What a browser window shows while its first page loads: the busy panel with
// its moving bar, then the page, or the time-out text when the server keeps
// the browser busy too long. Driven by the window's 300 ms beat; knows
// nothing of the browser itself.
class WebPageState {
public:
    static constexpr qint64 kDefaultTimeLimitMs = 25000;

    enum class Stage {
        Loading,  // the beat runs; the panel shows while the browser is busy
        Shown,    // the browser shows the page; the beat has stopped for good
        TimedOut, // the red text stays on the panel; the browser was told to stop
    };

    explicit WebPageState(qint64 timeLimitMs = kDefaultTimeLimitMs);

    // One beat of the busy check, `elapsedMs` after the window loaded.
    void beat(bool browserBusy, qint64 elapsedMs);

    Stage stage() const { return m_stage; }
    // The beat keeps running only while loading.
    bool checking() const { return m_stage == Stage::Loading; }
    bool browserVisible() const { return m_stage == Stage::Shown; }
    bool panelVisible() const { return m_panelVisible; }
    bool barVisible() const { return m_panelVisible && m_stage == Stage::Loading; }
    int barValue() const { return m_barValue; }
    QString infoText() const;
    bool infoIsRed() const { return m_stage == Stage::TimedOut; }
    // True once the browser has to be told to stop loading.
    bool browserStopped() const { return m_stage == Stage::TimedOut; }

    static QString connectingText();
    static QString timeOutText();

private:
    qint64 m_timeLimitMs;
    Stage m_stage = Stage::Loading;
    bool m_panelVisible = false;
    int m_barValue = 0;
};
