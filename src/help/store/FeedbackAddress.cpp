/*
 * Builds the feedback page address. The path comes from the Online settings, with a default; the
 * host comes from ProgramSettings::webHost; each query value is percent-encoded. Only a null
 * report drops content; an empty but non-null report still sends content with no value.
 */
#include "FeedbackAddress.h"

#include "AppState.h"
#include "ProgramSettings.h"

namespace FeedbackPage {

QUrl address(const QString& report, const QString& systemInformation) {
    const QString path = ProgramSettings::value(QStringLiteral("Online"), QStringLiteral("FeedbackPath"),
                                                QStringLiteral("/service/feedback.asp"));
    auto encode = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString query = QStringLiteral("softname=") + encode(ProgramSettings::productTag()) +
                    QStringLiteral("&version=") + encode(softVersion);
    if (!report.isNull())
        query += QStringLiteral("&content=") + encode(report);
    query += QStringLiteral("&cInfo=") + encode(systemInformation);
    QUrl url(ProgramSettings::webHost() + path);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

} // namespace FeedbackPage
