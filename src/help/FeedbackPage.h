#pragma once

#include "FeedbackAddress.h"
#include "WebPageOpener.h"

class QWidget;

// The maker's feedback page: the one definition of its address, used by the
// error reports, the log viewer and the main window's menu.
namespace FeedbackPage {

// Shows `address` in the feedback window. An error report shows it modal with
// no owner; the log viewer and the menu show it modeless over their window.
void open(const QUrl& address, QWidget* owner = nullptr,
          WebPageOpener::Showing showing = WebPageOpener::Showing::Modal);

} // namespace FeedbackPage
