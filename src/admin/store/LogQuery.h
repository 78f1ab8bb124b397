#pragma once

#include "LogSearchQuery.h"

#include <QDate>
#include <QString>
#include <optional>

// What the log viewer lists, kept typed: one of its filters narrowed by a
// keyword, or an advanced search. The store (LogListQuery) writes its SQL and
// the log held in memory its test from the same value, so the two cannot drift
// apart; the export reads the one last shown.
struct LogQuery {
    // The filter by its place in the filter box (LogListQuery::ListMode).
    int listMode = 0;
    // A keyword in "userName" or "Event"; another field or no word adds nothing.
    QString field;
    QString word;
    // Whose entries "自己的" and "今天自己的" list, and the day "今天的" starts.
    QString user;
    QDate today;
    // When set, the list is this advanced search and the filter above is not used.
    std::optional<LogSearchQuery> advanced;
    // When set, only this user's entries (a user below level 3 sees no others).
    QString ownerName;

    static LogQuery ofSearch(const LogSearchQuery& search) {
        LogQuery query;
        query.advanced = search;
        return query;
    }
};
