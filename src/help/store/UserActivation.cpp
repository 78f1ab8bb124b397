/*
 * Keeps one input time; take returns true once if that input is between 0 and 5000 ms old.
 */
#include "UserActivation.h"

void UserActivation::noteInput(qint64 nowMs) {
    m_inputMs = nowMs;
}

bool UserActivation::take(qint64 nowMs) {
    const bool recent = m_inputMs >= 0 && nowMs >= m_inputMs && nowMs - m_inputMs <= kLifetimeMs;
    m_inputMs = -1;
    return recent;
}
