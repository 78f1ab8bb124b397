#pragma once

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

// The names of an address's query items, in their order.
inline QStringList queryKeys(const QUrl& url) {
    QStringList names;
    for (const auto& item : QUrlQuery(url).queryItems())
        names << item.first;
    return names;
}
