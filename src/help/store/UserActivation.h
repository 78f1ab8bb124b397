#pragma once

#include <QtGlobal>

// Whether the user has just clicked or pressed Enter in a page. The browser tells
// a script's pop-up from the user's, but reports a script's navigation as a
// clicked link; this lets one navigation follow each click, within a few seconds.
// Times are milliseconds on one monotonic clock; knows nothing of the browser.
class UserActivation {
public:
    static constexpr qint64 kLifetimeMs = 5000;

    void noteInput(qint64 nowMs);
    // True once for the last input, while it is recent.
    bool take(qint64 nowMs);

private:
    qint64 m_inputMs = -1;
};
