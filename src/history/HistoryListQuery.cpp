#include "HistoryListQuery.h"

#include "Database.h"
#include "ListCellText.h"
#include "PageCacheWarmer.h"
#include "Session.h"

#include <algorithm>

namespace HistoryListQuery {

const QList<SearchField>& searchFields() {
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

bool isSearchField(const QString& column) {
    return std::any_of(searchFields().begin(), searchFields().end(),
                       [&column](const SearchField& field) { return field.column == column; });
}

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
    return db
        .query(QStringLiteral("SELECT count(*) AS n FROM Project WHERE ") + query.condition(), query.values())
        .integer(0, QStringLiteral("n"));
}

RecordSet readPage(Database& db, const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows) {
    if (rows <= 0)
        return {};
    const ProjectQuery query = filter.query();
    // Pages past the middle are read from the oldest end, so that no read skips
    // more than half the rows; they are turned round afterwards.
    const bool fromOldest = offset > total / 2;
    QVariantList params = query.values();
    params << rows << (fromOldest ? std::max<qint64>(0, total - offset - rows) : offset);
    const QString order =
        fromOldest ? QStringLiteral(" ORDER BY rndTime ASC, rowid ASC") : ProjectQuery::newestFirst();
    const RecordSet page = db.query(QStringLiteral("SELECT * FROM Project WHERE ") + query.condition() +
                                        order + QStringLiteral(" LIMIT ? OFFSET ?"),
                                    params);
    if (!fromOldest)
        return page;
    std::vector<QVariantList> reversed;
    reversed.reserve(size_t(page.rowCount()));
    for (qint64 row = page.rowCount() - 1; row >= 0; --row) {
        QVariantList values;
        values.reserve(page.columns().size());
        for (int column = 0; column < page.columns().size(); ++column)
            values << page.value(row, column);
        reversed.push_back(std::move(values));
    }
    return RecordSet(page.columns(), std::move(reversed));
}

void prepareFirstSearch(QObject* window, const Session& session) {
    // Beyond this many projects the table outgrows the cache, and reading it ahead would only churn it.
    constexpr qint64 kMostProjects = 200000;
    PageCacheWarmer::start(
        window, [session] { return session.connected() ? &session.db() : nullptr; },
        QStringLiteral("SELECT rowid, * FROM Project WHERE rowid > ? ORDER BY rowid LIMIT ?"), 1000,
        kMostProjects);
}

ListCell listCell(const RecordSet& rows, const QString& key) {
    const auto cell = [&rows](ListCell::Format format, const QString& name) {
        return ListCell{format, rows.columnIndex(name), name};
    };
    if (key.compare(QStringLiteral("Confirm"), Qt::CaseInsensitive) == 0)
        return cell(ListCell::ArchiveMark, QStringLiteral("Confirm"));
    if (key.compare(QStringLiteral("P_Select_Date"), Qt::CaseInsensitive) == 0)
        return cell(ListCell::Text, QStringLiteral("rndTime"));
    if (key.compare(QStringLiteral("prjNo"), Qt::CaseInsensitive) == 0)
        return cell(ListCell::Trimmed, QStringLiteral("prjNo"));
    return cell(ListCell::Value, key);
}

QString cellText(const RecordSet& rows, qint64 row, const ListCell& cell) {
    // A column the rows lack fails here, with the error of reading it by name.
    const QVariant value = cell.column < 0 ? rows.value(row, cell.name) : rows.value(row, cell.column);
    switch (cell.format) {
    case ListCell::ArchiveMark:
        return value.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral(" ");
    case ListCell::Text:
        return value.isNull() ? QString() : value.toString();
    case ListCell::Trimmed:
        return value.isNull() ? QString() : value.toString().trimmed();
    default:
        return listCellText(value);
    }
}

} // namespace HistoryListQuery
