#pragma once

#include "WebPageOpener.h"

#include <QString>
#include <QUrl>

class QWidget;

// The maker's feedback page: the one definition of its address, used by the
// error reports, the log viewer and the main window's menu.
namespace FeedbackPage {

// The page's address with softname, version, content and cInfo in that order,
// every value percent-encoded in UTF-8. An empty report leaves out "content".
QUrl address(const QString& report, const QString& systemInformation);

// Shows `address` in the feedback window. An error report shows it modal with
// no owner; the log viewer and the menu show it modeless over their window.
void open(const QUrl& address, QWidget* owner = nullptr,
          WebPageOpener::Showing showing = WebPageOpener::Showing::Modal);

} // namespace FeedbackPage
