/*
 * Builds one LogQuery into both the SQL condition on Log and, where it can, the filter that the
 * in-memory LogSearchIndex applies, writing both in a single pass. Counts and pages use the
 * index's matching entry numbers when it has them and read rows by number. Otherwise they page the
 * database newest first, finding a boundary ID first for deep offsets. answerFirst lets the
 * database answer while the copy is still loading. The remaining functions read, delete or
 * describe entries by number.
 */
#include "LogListQuery.h"

#include "AppError.h"
#include "Database.h"
#include "DateTimeText.h"
#include "FirstAnswer.h"
#include "ListCellText.h"
#include "RowsById.h"
#include "SqlQuery.h"
#include "TableColumns.h"

namespace LogListQuery {

namespace {

// Any other field, including an empty one, makes the keyword add nothing at all.
bool isSearchField(const QString& field) {
    return field == u"userName" || field == u"Event";
}

// Writes each condition of a query into its SQL and into the memory copy's
// filter at once; `held` is cleared for a condition the copy does not answer.
struct Both {
    OwnedQuery& sql;
    std::optional<LogSearchIndex::Filter>& held;

    // Conditions are joined with AND and their values appended in call order, so each condition's
    // placeholders must match the values given in the same call.
    void add(const QString& condition, const QVariantList& values) {
        sql.where += QStringLiteral(" AND ") + condition;
        sql.params += values;
    }

    // `column` is one of the two search fields, the only column names that become part of the text.
    void contains(const QString& column, const QString& word) {
        if (word.isEmpty() || !isSearchField(column))
            return;
        // LIKE treats a backslash as its escape character, so the pattern from containsPattern is
        // read with that escape.
        add(column + QStringLiteral(" LIKE ? ESCAPE '\\'"), {containsPattern(word)});
        if (held)
            (column == u"userName" ? held->userWord : held->eventWord) = word;
    }

    void userIs(const QString& user) {
        // Filter.userNames acts as an AND list in matchingIds: a row passes only if its user
        // equals every listed name, just as the SQL joins each userName condition with AND.
        add(QStringLiteral("userName = ?"), {user});
        if (held)
            held->userNames << user;
    }

    void withoutLogins() {
        QVariantList events;
        for (const QString& text : LogSearchIndex::loginEvents())
            events << text;
        // Old login entries hold "1".
        add(QStringLiteral("Event NOT IN (?, ?, ?, ?)"), events);
        if (held)
            held->withoutLogins = true;
    }

    // The day's entries are few and found through the time index.
    void sinceMidnight(const QDate& today) {
        add(QStringLiteral("theTime >= ?"), {dateTimeText(QDateTime(today, QTime(0, 0)))});
        // Day filters are never answered by the memory copy. After this reset, later conditions
        // write only SQL because each of them checks `held`.
        held.reset();
    }

    void advanced(const LogSearchQuery& search) {
        // A logType of 0, or anything outside 1 to 3, adds no condition and lists every type.
        if (search.logType >= 1 && search.logType <= 3) {
            add(QStringLiteral("theType = ?"), {search.logType});
            if (held)
                held->logType = search.logType;
        }
        contains(QStringLiteral("userName"), search.userName);
        contains(QStringLiteral("Event"), search.event);
        if (search.from) {
            // The same text is written to the SQL and to the filter, and canAnswer later drops the
            // filter if timeKey cannot read it.
            const QString from = dateTimeText(*search.from);
            add(QStringLiteral("theTime >= ?"), {from});
            if (held)
                held->from = from;
        }
        if (search.to) {
            const QString to = dateTimeText(*search.to);
            add(QStringLiteral("theTime <= ?"), {to});
            if (held)
                held->to = to;
        }
    }
};

// The query's SQL and, when the memory copy can answer it, the copy's filter.
void build(const LogQuery& query, OwnedQuery& sql, std::optional<LogSearchIndex::Filter>& held) {
    // Both outputs start fresh: the filter assumes the copy can answer until a condition clears
    // it.
    sql = OwnedQuery();
    sql.ownerName = query.ownerName;
    held.emplace();
    Both both{sql, held};
    // An advanced search ignores listMode, field and word.
    if (query.advanced) {
        both.advanced(*query.advanced);
    } else {
        switch (query.listMode) {
        case WithoutLogins:
            both.withoutLogins();
            break;
        case Today:
            both.sinceMidnight(query.today);
            break;
        case Own:
            both.userIs(query.user);
            break;
        case OwnToday:
            both.userIs(query.user);
            both.sinceMidnight(query.today);
            break;
        default:
            break;
        }
        // The keyword also applies to AllEntries and to any unknown mode.
        both.contains(query.field, query.word);
    }
    // The own-entries rule is part of OwnedQuery's condition.
    if (held && !query.ownerName.isEmpty())
        held->userNames << query.ownerName;
    // Times not in the "YYYY-MM-DD HH:MM:SS" form, words holding a NUL, or a logType outside 0 to
    // 3 leave the query to SQL alone.
    if (held && !LogSearchIndex::canAnswer(*held))
        held.reset();
}

} // namespace

// The order follows ListMode's values 0 to 4.
QStringList filterTexts() {
    return {QStringLiteral("显示全部"), QStringLiteral("除登录/退出/注销"), QStringLiteral("今天的"),
            QStringLiteral("自己的"), QStringLiteral("今天自己的")};
}

LogQuery listQuery(int listMode, const QString& field, const QString& word, const QString& user,
                   const QDate& today) {
    // advanced and ownerName stay unset: this is a plain filter list.
    LogQuery query;
    query.listMode = listMode;
    query.field = field;
    query.word = word;
    query.user = user;
    query.today = today;
    return query;
}

OwnedQuery sqlCondition(const LogQuery& query) {
    OwnedQuery sql;
    std::optional<LogSearchIndex::Filter> held;
    // Both this function and indexFilter run the whole build and keep one half of its result.
    build(query, sql, held);
    return sql;
}

std::optional<LogSearchIndex::Filter> indexFilter(const LogQuery& query) {
    OwnedQuery sql;
    std::optional<LogSearchIndex::Filter> held;
    build(query, sql, held);
    return held;
}

namespace {

// `columns` is always one of the two literals below, never caller text.
std::pair<QString, QVariantList> oldestFirstSelecting(const QString& columns, const LogQuery& query) {
    const OwnedQuery sql = sqlCondition(query);
    return {QStringLiteral("SELECT %1 FROM Log WHERE ").arg(columns) + sql.condition() +
                QStringLiteral(" ORDER BY ID ASC"),
            sql.values()};
}

} // namespace

std::pair<QString, QVariantList> oldestFirst(const LogQuery& query) {
    return oldestFirstSelecting(QStringLiteral("*"), query);
}

std::pair<QString, QVariantList> oldestFirstIds(const LogQuery& query) {
    return oldestFirstSelecting(QStringLiteral("rowid"), query);
}

namespace {

// The list's order: the newest entry first.
QString newestFirst() {
    return QStringLiteral(" ORDER BY ID DESC");
}

// The entries the log held in memory finds for the query, or nothing when it cannot answer.
std::shared_ptr<const std::vector<qint64>> heldIds(LogSearchIndex& index, const LogQuery& query) {
    const std::optional<LogSearchIndex::Filter> filter = indexFilter(query);
    // The result is null when the filter is not answerable, the copy is not ready, or matchingIds
    // gives up, for example on a row with an unreadable time under a time filter.
    return filter ? index.matchingIds(*filter) : nullptr;
}

// The list's columns of the entries of these numbers (newest first), read by number.
void forEachEntry(Database& db, const QString& columns, const std::vector<qint64>& newestFirst,
                  const std::function<void(const RowView& row)>& visit) {
    if (newestFirst.empty())
        return;
    const QString select = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Log WHERE ");
    // A run of consecutive numbers is one range of the table.
    if (newestFirst.front() - newestFirst.back() == qint64(newestFirst.size()) - 1) {
        db.forEachRowView(select + QStringLiteral("ID BETWEEN ? AND ? ORDER BY ID DESC"),
                          {newestFirst.back(), newestFirst.front()}, [&visit](const RowView& row) {
                              visit(row);
                              return true;
                          });
        return;
    }
    forEachRowOfIds(db, select + QStringLiteral("ID IN (%1) ORDER BY ID DESC"), newestFirst.data(),
                    newestFirst.size(), visit);
}

} // namespace

namespace {

qint64 databaseCount(Database& db, const LogQuery& query) {
    const OwnedQuery sql = sqlCondition(query);
    return db.query(QStringLiteral("SELECT count(*) AS n FROM Log WHERE ") + sql.condition(), sql.values())
        .integer(0, QStringLiteral("n"));
}

// Rows `offset` to `offset + rows - 1` of the query, newest first, as the database finds them.
void forEachDatabasePageRow(Database& db, const LogQuery& query, qint64 total, qint64 offset, qint64 rows,
                            const QString& columns, const std::function<void(const RowView& row)>& visit);

} // namespace

std::optional<AnsweredPage> answerFirst(Database& db, LogSearchIndex& index, const LogQuery& query,
                                        const std::function<std::pair<qint64, qint64>(qint64 total)>& pageOf,
                                        const std::function<void()>& beforeWait, qint64 firstPageRows) {
    const std::optional<LogSearchIndex::Filter> filter = indexFilter(query);
    // The copy must be able to answer and still be loading. Otherwise callers use countRows and
    // forEachPageRow.
    if (!filter || index.readiness().state != Readiness::Loading)
        return std::nullopt;
    const auto page = std::make_shared<AnsweredPage>();
    // The three callbacks ask whether the copy answers yet, whether it is still loading, and
    // register for the end of loading. The database read runs on `reader`.
    const bool held = FirstAnswer::answer(
        db,
        {[&] { return index.matchingIds(*filter) != nullptr; },
         [&] { return index.readiness().state == Readiness::Loading; },
         [&](std::function<void()> done) { index.whenLoaded(std::move(done)); }},
        [page, query, pageOf, firstPageRows](Database& reader) {
            const auto read = [&page](const RowView& row) { page->newestFirst.push_back(row.integer(0)); };
            if (firstPageRows > 0) {
                // An offset of 0 skips the boundary lookup, so the total of 0 passed here is never
                // used.
                forEachDatabasePageRow(reader, query, 0, 0, firstPageRows, QStringLiteral("ID"), read);
                page->total = qint64(page->newestFirst.size());
                // A page that is not full holds every entry.
                page->counted = page->total < firstPageRows;
                return;
            }
            page->total = databaseCount(reader, query);
            // pageOf runs on the reader's thread, so the lambda captures it and the query by
            // value.
            const auto [offset, rows] = pageOf(page->total);
            forEachDatabasePageRow(reader, query, page->total, offset, rows, QStringLiteral("ID"), read);
        },
        beforeWait);
    // When the copy answered first, the database's page is dropped.
    if (held)
        return std::nullopt;
    return std::move(*page);
}

qint64 countRows(Database& db, LogSearchIndex& index, const LogQuery& query) {
    if (const auto held = heldIds(index, query))
        return qint64(held->size());
    return databaseCount(db, query);
}

void forEachPageRow(Database& db, LogSearchIndex& index, const LogQuery& query, qint64 total, qint64 offset,
                    qint64 rows, const std::vector<ListCell>& cells,
                    const std::function<void(const RowView& row)>& visit,
                    const std::vector<qint64>* answered) {
    // A non-positive row count reads nothing and checks no cell.
    if (rows <= 0)
        return;
    // Only the file's own column names become SQL text.
    QStringList selected{QStringLiteral("ID"), QStringLiteral("theType")};
    for (const ListCell& cell : cells) {
        const QString column = tableColumn(db, QStringLiteral("Log"), cell.column);
        if (column.isEmpty())
            throw AppError(QStringLiteral("查询结果中没有列 %1").arg(cell.column),
                           QStringLiteral("RecordSet"), -1);
        selected << column;
    }
    const QString columns = selected.join(QStringLiteral(", "));
    // A page answerFirst found wins even if the copy has become ready since.
    if (answered) {
        forEachEntry(db, columns, *answered, visit);
        return;
    }
    if (const auto held = heldIds(index, query)) {
        // Offsets count from the newest entry, the held numbers from the oldest.
        const qint64 count = qint64(held->size());
        std::vector<qint64> page;
        // With count 10 and rows 3, offset 0 takes indexes 9, 8 and 7. Offset 8 starts at index 1
        // and stops below 0, so it gives two entries.
        for (qint64 i = count - 1 - offset; i >= 0 && i > count - 1 - offset - rows; --i)
            page.push_back((*held)[size_t(i)]);
        forEachEntry(db, columns, page, visit);
        return;
    }
    forEachDatabasePageRow(db, query, total, offset, rows, columns, visit);
}

namespace {

void forEachDatabasePageRow(Database& db, const LogQuery& query, qint64 total, qint64 offset, qint64 rows,
                            const QString& columns, const std::function<void(const RowView& row)>& visit) {
    if (rows <= 0)
        return;
    const OwnedQuery sql = sqlCondition(query);
    const QString from = QStringLiteral(" FROM Log WHERE ") + sql.condition();
    QVariantList params = sql.values();
    const auto each = [&visit](const RowView& row) {
        visit(row);
        return true;
    };
    // `total` must match the query's count for the boundary to land correctly.
    if (offset > 0) {
        // The page's newest number is found through the narrow index first, so
        // that skipping to a deep page reads numbers, not whole entries; pages
        // past the middle count from the oldest end.
        const bool fromOldest = offset > total / 2;
        QVariantList skip = params;
        // With total 1000 and offset 900, the search counts from the oldest end: it skips 99
        // ascending, which is the 901st newest entry.
        skip << (fromOldest ? total - offset - 1 : offset);
        const RecordSet boundary =
            db.query(QStringLiteral("SELECT ID") + from +
                         (fromOldest ? QStringLiteral(" ORDER BY ID ASC") : newestFirst()) +
                         QStringLiteral(" LIMIT 1 OFFSET ?"),
                     skip);
        // An offset past the last entry finds no boundary and reads nothing.
        if (boundary.isEmpty())
            return;
        params << boundary.integer(0, QStringLiteral("ID"));
        params << rows;
        // The boundary ID is the page's newest entry, and LIMIT takes `rows` entries from it
        // downwards.
        db.forEachRowView(QStringLiteral("SELECT ") + columns + from + QStringLiteral(" AND ID <= ?") +
                              newestFirst() + QStringLiteral(" LIMIT ?"),
                          params, each);
        return;
    }
    params << rows;
    db.forEachRowView(QStringLiteral("SELECT ") + columns + from + newestFirst() + QStringLiteral(" LIMIT ?"),
                      params, each);
}

} // namespace

ListCell listCell(const QString& key) {
    // Only "Event", in any case, is marked as the event, and its column name is normalised. Other
    // keys are kept as given for tableColumn to check.
    const bool event = key.compare(QStringLiteral("Event"), Qt::CaseInsensitive) == 0;
    return {event, event ? QStringLiteral("Event") : key};
}

std::string_view cellUtf8(const RowView& row, int column, const ListCell& cell, QByteArray& scratch) {
    const std::string_view text = storedTextUtf8(row, column, scratch);
    if (!cell.event)
        return text;
    // Old login entries hold "1".
    const std::string_view event = trimmedUtf8(text, scratch);
    // An event is trimmed first, and "1" is shown as the first text of loginEvents.
    return event == "1" ? std::string_view("登录系统") : event;
}

QString typeText(int logType) {
    // Only 2 and 3 have their own word; every other value, 0 and 1 included, gets the first.
    switch (logType) {
    case 2:
        return QStringLiteral("警告");
    case 3:
        return QStringLiteral("错误");
    default:
        return QStringLiteral("消息");
    }
}

RecordSet entry(Database& db, qint64 id) {
    return db.query(QStringLiteral("SELECT * FROM Log WHERE ID = ?"), {id});
}

QString protectedEvent() {
    return QStringLiteral("批量增加专家“工龄”、“从事专业年限”");
}

qint64 removeEntries(Database& db, const QList<qint64>& ids) {
    qint64 removed = 0;
    Transaction transaction(db);
    // A number repeated in `ids` counts once, since its second delete finds nothing.
    for (qint64 id : ids)
        removed += db.execute(QStringLiteral("DELETE FROM Log WHERE ID = ? AND trim(Event) <> ?"),
                              {id, protectedEvent()});
    transaction.commit();
    return removed;
}

QString feedbackText(Database& db, const QList<qint64>& ids) {
    QString text;
    for (qint64 id : ids) {
        // Each number costs one query, read in the order given.
        const RecordSet row = entry(db, id);
        if (row.isEmpty())
            continue;
        text += QStringLiteral("·[日志类型]") +
                (row.integer(0, QStringLiteral("theType")) == 2 ? QStringLiteral("警示")
                                                                : QStringLiteral("错误")) +
                QStringLiteral("  [时间]") + row.text(0, QStringLiteral("theTime")) +
                QStringLiteral("  [事件内容]") + row.text(0, QStringLiteral("Event")) + QStringLiteral("\\n");
    }
    return text;
}

} // namespace LogListQuery
