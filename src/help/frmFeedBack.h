#pragma once

#include "WebPageWindow.h"

// The feedback page, where users send problem reports, change requests and
// suggestions; every error report the user chose to send ends here.
class frmFeedBack : public WebPageWindow {
    Q_OBJECT
public:
    frmFeedBack(QWidget* owner, const QUrl& address, qint64 timeLimitMs = WebPageState::kDefaultTimeLimitMs);
};
