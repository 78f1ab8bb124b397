#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The conditions of the advanced log search, already cleaned. An empty text or
// an unset time adds nothing; the log viewer lists it as a LogQuery.
struct LogSearchQuery {
    int logType = 0; // 0 any, 1 message, 2 warning, 3 error
    QString userName;
    QString event;
    // Both ends of the range are included.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};
