/*
 * Sets up the feedback window, handing its title, size and address to WebPageWindow, and sets its
 * help topic.
 */
#include "frmFeedBack.h"

#include "Help.h"

frmFeedBack::frmFeedBack(QWidget* owner, const QUrl& address, qint64 timeLimitMs)
    : WebPageWindow(owner, QStringLiteral("软件问题反馈、修改意见和建议"), 10200, 7680, address,
                    timeLimitMs) {
    setObjectName(QStringLiteral("frmFeedBack"));
    Help::setTopic(this, 1104);
}
