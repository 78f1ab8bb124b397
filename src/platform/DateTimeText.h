#pragma once

#include <QDateTime>
#include <QString>

// The data file keeps date-times as the text "YYYY-MM-DD HH:MM:SS", so that
// text order is time order.
QString dateTimeText(const QDateTime& moment);
QString dateText(const QDate& day);
// An invalid QDateTime for Null, empty or unreadable text.
QDateTime dateTimeFromText(const QString& text);
