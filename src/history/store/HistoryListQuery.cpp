/*
 * Helpers for the history list: the table of quick-search columns, the status text of each list
 * mode, row counting and page reading of Project under a ProjectListFilter, reading the table
 * ahead into the page cache, and turning cells into UTF-8. forEachPageRow takes the ListCell
 * values that listCell builds from column keys, and cellUtf8 formats the columns of the rows it
 * hands out.
 */
#include "HistoryListQuery.h"

#include "AppError.h"
#include "Database.h"
#include "ListCellText.h"
#include "PageCacheWarmer.h"
#include "Session.h"
#include "TableColumns.h"

#include <algorithm>

namespace HistoryListQuery {

const QList<SearchField>& searchFields() {
    // Built once, on the first call: four fixed columns, P_Field1 to P_Field12, then prjInfo and
    // Memo, 18 entries in this order.
    static const QList<SearchField> fields = [] {
        QList<SearchField> list = {{QStringLiteral("项目编号"), QStringLiteral("prjNo")},
                                   {QStringLiteral("项目名称"), QStringLiteral("Name")},
                                   {QStringLiteral("评标地址"), QStringLiteral("Address")},
                                   {QStringLiteral("抽签人"), QStringLiteral("userName")}};
        for (int i = 1; i <= 12; ++i)
            list << SearchField{QStringLiteral("字段%1").arg(i), QStringLiteral("P_Field%1").arg(i)};
        list << SearchField{QStringLiteral("项目介绍"), QStringLiteral("prjInfo")}
             << SearchField{QStringLiteral("项目备注"), QStringLiteral("Memo")};
        return list;
    }();
    return fields;
}

// An exact, case-sensitive match against the column names in that table.
bool isSearchField(const QString& column) {
    return std::any_of(searchFields().begin(), searchFields().end(),
                       [&column](const SearchField& field) { return field.column == column; });
}

// Any value other than the three named cases gives "显示全部".
QString modeText(int listMode) {
    switch (listMode) {
    case Unarchived:
        return QStringLiteral("未归档的");
    case Archived:
        return QStringLiteral("已归档的");
    case AdvancedSearch:
        return QStringLiteral("高级搜索");
    default:
        return QStringLiteral("显示全部");
    }
}

qint64 countRows(Database& db, const ProjectListFilter& filter) {
    const ProjectQuery query = filter.query();
    // Without a WHERE clause the engine counts the rows page by page from its
    // tree; any condition, even "1=1", makes it step through every row.
    if (query.takesEveryRow())
        return db.query(QStringLiteral("SELECT count(*) AS n FROM Project")).integer(0, QStringLiteral("n"));
    return db
        .query(QStringLiteral("SELECT count(*) AS n FROM Project WHERE ") + query.condition(), query.values())
        .integer(0, QStringLiteral("n"));
}

void forEachPageRow(Database& db, const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows,
                    const std::vector<ListCell>& cells,
                    const std::function<void(const RowView& row)>& visit) {
    // A page of zero or negative rows returns without running a query.
    if (rows <= 0)
        return;
    // Only the file's own column names become SQL text.
    QStringList columns{QStringLiteral("prjNo"), QStringLiteral("Confirm")};
    for (const ListCell& cell : cells) {
        // Each key is resolved to a column that Project actually has; an empty result means there
        // is no such column.
        const QString column = tableColumn(db, QStringLiteral("Project"), cell.column);
        if (column.isEmpty())
            throw AppError(QStringLiteral("查询结果中没有列 %1").arg(cell.column),
                           QStringLiteral("RecordSet"), -1);
        columns << column;
    }
    const ProjectQuery query = filter.query();
    // Pages past the middle are read from the oldest end, so that no read skips
    // more than half the rows, and turned round by the statement itself.
    const bool fromOldest = offset > total / 2;
    QVariantList params = query.values();
    // Example: with total 1000, offset 900 and rows 50, the page is read from the oldest end (900
    // > 500) at offset 1000 - 900 - 50 = 50. Those are the 50th to 99th oldest rows, which become
    // list rows 900 to 949 once reversed.
    params << rows << (fromOldest ? std::max<qint64>(0, total - offset - rows) : offset);
    // Always returns true, so every row of the page is visited.
    const auto each = [&visit](const RowView& row) {
        visit(row);
        return true;
    };
    // The near half takes a plain newest-first query with the same LIMIT and OFFSET parameters.
    if (!fromOldest) {
        db.forEachRowView(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM Project WHERE ") + query.condition() +
                              ProjectQuery::newestFirst() + QStringLiteral(" LIMIT ? OFFSET ?"),
                          params, each);
        return;
    }
    // The inner query exposes rowid and rndTime under their own names for the outer ordering, and
    // renames the shown columns c0, c1 and so on. The outer query selects only those renamed
    // columns, so column 0 is the project number, 1 the archive flag, and the cells follow, as in
    // the other branch.
    QStringList inner{QStringLiteral("rowid AS pageRow"), QStringLiteral("rndTime AS pageTime")};
    QStringList outer;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        inner << columns[i] + QStringLiteral(" AS c%1").arg(i);
        outer << QStringLiteral("c%1").arg(i);
    }
    db.forEachRowView(QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM (SELECT ") + inner.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM Project WHERE ") + query.condition() +
                          QStringLiteral(" ORDER BY rndTime ASC, rowid ASC LIMIT ? OFFSET ?) "
                                         "ORDER BY pageTime DESC, pageRow DESC"),
                      params, each);
}

void prepareFirstSearch(QObject* window, const Session& session) {
    // Beyond this many projects the table outgrows the cache, and reading it ahead would only churn it.
    constexpr qint64 kMostProjects = 200000;
    // Returns no database while the session is disconnected. The statement reads batches of 1000
    // rows, each starting after the last rowid read.
    PageCacheWarmer::start(
        window, [session] { return session.connected() ? &session.db() : nullptr; },
        QStringLiteral("SELECT rowid, * FROM Project WHERE rowid > ? ORDER BY rowid LIMIT ?"), 1000,
        kMostProjects);
}

// Keys match case-insensitively. P_Select_Date is shown from rndTime; any other key passes through
// unchanged and is checked against Project when a page is read.
ListCell listCell(const QString& key) {
    if (key.compare(QStringLiteral("Confirm"), Qt::CaseInsensitive) == 0)
        return {ListCell::ArchiveMark, QStringLiteral("Confirm")};
    if (key.compare(QStringLiteral("P_Select_Date"), Qt::CaseInsensitive) == 0)
        return {ListCell::Text, QStringLiteral("rndTime")};
    if (key.compare(QStringLiteral("prjNo"), Qt::CaseInsensitive) == 0)
        return {ListCell::Trimmed, QStringLiteral("prjNo")};
    return {ListCell::Value, key};
}

std::string_view cellUtf8(const RowView& row, int column, ListCell::Format format, QByteArray& scratch) {
    switch (format) {
    case ListCell::ArchiveMark:
        // A non-zero archive flag shows "是", and any other value shows a single blank.
        return row.integer(column) != 0 ? std::string_view("是") : std::string_view(" ");
    case ListCell::Text:
        return storedTextUtf8(row, column, scratch);
    case ListCell::Trimmed:
        // The stored text is read and then trimmed; both steps may use the same scratch buffer.
        return trimmedUtf8(storedTextUtf8(row, column, scratch), scratch);
    default:
        return listCellUtf8(row, column, scratch);
    }
}

} // namespace HistoryListQuery
