#include "FeedbackPage.h"

namespace FeedbackPage {

void open(const QUrl& address, QWidget* owner, WebPageOpener::Showing showing) {
    WebPageOpener::open(WebPageOpener::Page::Feedback, address, owner, showing);
}

} // namespace FeedbackPage
