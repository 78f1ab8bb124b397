#pragma once

#include <QString>
#include <QUrl>

// The maker's feedback page. Until the feedback window with its own browser
// exists, the page opens in the desktop's browser.
namespace FeedbackPage {

// The page's address with softname, version, content and cInfo in that order,
// every value percent-encoded in UTF-8. An empty report leaves out "content".
QUrl address(const QString& report, const QString& systemInformation);
void open(const QUrl& address);

} // namespace FeedbackPage
