#include "LogSearchQuery.h"

#include "DateTimeText.h"
#include "SqlQuery.h"

LogQuery LogSearchQuery::query() const {
    LogQuery result;
    if (logType >= 1 && logType <= 3) {
        result.where += QStringLiteral(" AND theType = ?");
        result.params << logType;
    }
    if (!userName.isEmpty()) {
        result.where += QStringLiteral(" AND userName LIKE ? ESCAPE '\\'");
        result.params << containsPattern(userName);
    }
    if (!event.isEmpty()) {
        result.where += QStringLiteral(" AND Event LIKE ? ESCAPE '\\'");
        result.params << containsPattern(event);
    }
    if (from) {
        result.where += QStringLiteral(" AND theTime >= ?");
        result.params << dateTimeText(*from);
    }
    if (to) {
        result.where += QStringLiteral(" AND theTime <= ?");
        result.params << dateTimeText(*to);
    }
    return result;
}
