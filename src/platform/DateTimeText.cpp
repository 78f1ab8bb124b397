/*
 * Writes moments and days as fixed year-month-day text and reads that text back, taking a date
 * alone as its midnight.
 */
#include "DateTimeText.h"

QString dateTimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDateTime moment = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text holding only a date becomes that day at 00:00; text that neither format fits stays
    // invalid.
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return moment;
}
