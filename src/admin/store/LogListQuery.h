#pragma once

#include "LogQuery.h"
#include "LogSearchIndex.h"
#include "OwnedQuery.h"
#include "RecordSet.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class Database;
class RowView;

// How the log viewer narrows the entries, reads one page of them and acts on
// chosen entries by number.
namespace LogListQuery {

// Filters of the list, by their place in the filter box; -1 an advanced search.
enum ListMode { AdvancedSearch = -1, AllEntries = 0, WithoutLogins = 1, Today = 2, Own = 3, OwnToday = 4 };

// "显示全部", "除登录/退出/注销", "今天的", "自己的", "今天自己的".
QStringList filterTexts();

// The list of a filter, with the keyword when both field ("userName" or "Event")
// and word are given. `user` and `today` serve filters 2 to 4.
LogQuery listQuery(int listMode, const QString& field, const QString& word, const QString& user,
                   const QDate& today);

// The query's condition on Log with its bound values.
OwnedQuery sqlCondition(const LogQuery& query);

// The same entries as the log held in memory states them, when it can answer the
// query: the filters "显示全部", "除登录/退出/注销" and "自己的" with their keyword,
// the advanced search, and the own-entries rule below level 3.
std::optional<LogSearchIndex::Filter> indexFilter(const LogQuery& query);

// Every entry of the query, the first entry first, as its export writes them: the
// statement and its values.
std::pair<QString, QVariantList> oldestFirst(const LogQuery& query);
// The rowids of those entries in that order, which the export reads its rows by.
std::pair<QString, QVariantList> oldestFirstIds(const LogQuery& query);

// A page of the list as the database answered it: the count and the page's entry
// numbers, newest first.
struct AnsweredPage {
    qint64 total = 0;
    std::vector<qint64> newestFirst;
    // False when only the first page was read: `total` is then what it holds.
    bool counted = true;
};
// While the log held in memory is being read, answers the count and the page that
// `pageOf` gives for a count (offset and rows; called on another thread, so it
// holds what it uses) from the database, on a thread of
// its own while the window's thread handles its events, unless the read ends
// first (FirstAnswer); `beforeWait` is called before events are let through.
// Nothing when the log held in memory answers or no read is under way: countRows
// and forEachPageRow answer then.
// With `firstPageRows` above 0 the database reads only the first page of that many
// entries, not the count, which the whole log would take: the count follows from
// the copy once it is read.
std::optional<AnsweredPage> answerFirst(Database& db, LogSearchIndex& index, const LogQuery& query,
                                        const std::function<std::pair<qint64, qint64>(qint64 total)>& pageOf,
                                        const std::function<void()>& beforeWait, qint64 firstPageRows = 0);

// Count and page are answered from `index`, the log held in memory for `db`,
// when it can, else by the database.
qint64 countRows(Database& db, LogSearchIndex& index, const LogQuery& query);

// A column of the list as a page reads it: the Log column it shows, and whether it is the event.
struct ListCell {
    bool event = false;
    QString column; // of Log, as the list's column key names it
};
ListCell listCell(const QString& key);

// Reads rows `offset` to `offset + rows - 1` of the query, newest first, only the
// columns the list shows, and hands each row to `visit` in place: column 0 the
// entry's number, column 1 its type, then one column per cell of `cells` in
// turn. A cell whose key names no column of Log fails, with the error of reading
// a column by a name the rows lack. `answered`, when given, are the page's entry
// numbers (newest first) as answerFirst found them.
void forEachPageRow(Database& db, LogSearchIndex& index, const LogQuery& query, qint64 total, qint64 offset,
                    qint64 rows, const std::vector<ListCell>& cells,
                    const std::function<void(const RowView& row)>& visit,
                    const std::vector<qint64>* answered = nullptr);

// The text of a cell, column `column` of `row`, as UTF-8 in place: valid until the
// row's next column is read or `scratch` changes.
std::string_view cellUtf8(const RowView& row, int column, const ListCell& cell, QByteArray& scratch);

// The type word of the detail window: "消息", "警告" or "错误".
QString typeText(int logType);

// One entry by number; empty when it is gone.
RecordSet entry(Database& db, qint64 id);

// The entry text that a removal always keeps.
QString protectedEvent();

// Deletes the entries by number in one transaction, all or none, keeping any
// whose trimmed event text is the protected one; returns how many went.
qint64 removeEntries(Database& db, const QList<qint64>& ids);

// The feedback records of the entries by number, in that order; numbers no
// longer found add nothing.
QString feedbackText(Database& db, const QList<qint64>& ids);

} // namespace LogListQuery
