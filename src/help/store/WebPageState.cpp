/*
 * Steps the loading state on each beat until the browser goes idle or the time limit passes; after
 * either, beat does nothing.
 */
#include "WebPageState.h"

namespace {
constexpr int kBarLast = 9;
}

WebPageState::WebPageState(qint64 timeLimitMs)
    : m_timeLimitMs(timeLimitMs) {}

void WebPageState::beat(bool browserBusy, qint64 elapsedMs) {
    if (m_stage != Stage::Loading)
        return;
    if (!browserBusy) {
        m_stage = Stage::Shown;
        m_panelVisible = false;
        return;
    }
    m_panelVisible = true;
    // The bar runs from 0 to 9, then goes back to 0.
    if (++m_barValue > kBarLast)
        m_barValue = 0;
    // Checked after the bar moves; an elapsed time equal to the limit still counts as loading.
    if (elapsedMs > m_timeLimitMs)
        m_stage = Stage::TimedOut;
}

QString WebPageState::infoText() const {
    return m_stage == Stage::TimedOut ? timeOutText() : connectingText();
}

QString WebPageState::connectingText() {
    return QStringLiteral("正在连接服务器...");
}

QString WebPageState::timeOutText() {
    return QStringLiteral("连接服务器超时，请确认网络连接情况正常。关闭本窗体后，重新尝试。");
}
