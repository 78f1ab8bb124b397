/*
 * The announcements window, a WebPageWindow built from owner, address and time limit.
 */
#pragma once

#include "WebPageWindow.h"

// The maker's announcements page.
class frmNews : public WebPageWindow {
    Q_OBJECT
public:
    frmNews(QWidget* owner, const QUrl& address, qint64 timeLimitMs = WebPageState::kDefaultTimeLimitMs);
};
