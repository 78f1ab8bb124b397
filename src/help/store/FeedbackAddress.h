#pragma once

#include <QString>
#include <QUrl>

// The address of the maker's feedback page, without the window that shows it.
namespace FeedbackPage {

// The page's address with softname, version, content and cInfo in that order,
// every value percent-encoded in UTF-8. An empty report leaves out "content".
QUrl address(const QString& report, const QString& systemInformation);

} // namespace FeedbackPage
