/*
 * Sets up the announcements window: its title, size and address go to WebPageWindow, and it sets a
 * help topic.
 */
#include "frmNews.h"

#include "Help.h"

frmNews::frmNews(QWidget* owner, const QUrl& address, qint64 timeLimitMs)
    : WebPageWindow(owner, QStringLiteral("最新公告"), 9210, 6285, address, timeLimitMs) {
    setObjectName(QStringLiteral("frmNews"));
    Help::setTopic(this, 1105);
}
