#include "ExportSource.h"

#include "Database.h"
#include "LogListQuery.h"
#include "ProjectListFilter.h"
#include "SupplierListFilter.h"

#include <algorithm>

namespace {

// The rows of a batch of ids, in the ids' order: the ids and their positions go
// in as bound values and each row is found by its rowid.
QString batchText(const QString& table, qsizetype size) {
    QString text = QStringLiteral("WITH wanted(position, id) AS (VALUES ");
    text.reserve(text.size() + size * 6 + 160);
    for (qsizetype i = 0; i < size; ++i)
        text += i == 0 ? QStringLiteral("(?,?)") : QStringLiteral(",(?,?)");
    text += QStringLiteral(") SELECT %1.* FROM wanted CROSS JOIN %1 ON %1.rowid = wanted.id"
                           " ORDER BY wanted.position")
                .arg(table);
    return text;
}

// A batch of ascending ids is read as a range of the table when the range holds
// at most this many rows a wanted one.
constexpr qint64 kDenseRange = 4;

} // namespace

ExportSource ExportSource::ofStoreQuery(QString table, QString idsSql, QString rowsSql, QVariantList values) {
    ExportSource source;
    source.m_table = std::move(table);
    source.m_idsSql = std::move(idsSql);
    source.m_rowsSql = std::move(rowsSql);
    source.m_values = std::move(values);
    return source;
}

ExportSource ExportSource::ofSuppliers(const SupplierListFilter& filter) {
    const SqlQuery query = filter.query();
    return ofStoreQuery(QStringLiteral("Supplier"), query.oldestFirstIdsText(), query.oldestFirstText(),
                        query.params);
}

ExportSource ExportSource::ofLog(const LogQuery& query) {
    auto [ids, values] = LogListQuery::oldestFirstIds(query);
    return ofStoreQuery(QStringLiteral("Log"), std::move(ids), LogListQuery::oldestFirst(query).first,
                        std::move(values));
}

ExportSource ExportSource::ofProjects(const ProjectListFilter& filter) {
    const ProjectQuery query = filter.query();
    return ofStoreQuery(QStringLiteral("Project"), query.exportIdsText(), query.exportText(), query.values());
}

std::vector<qint64> ExportSource::rowIds(Database& db) const {
    std::vector<qint64> ids;
    db.forEachRowView(m_idsSql, m_values, [&](const RowView& row) {
        ids.push_back(row.integer(0));
        return true;
    });
    return ids;
}

void ExportSource::forEachListedRow(Database& db,
                                    const std::function<bool(const RowView& row)>& visit) const {
    qint64 read = 0;
    db.forEachRowView(m_rowsSql, m_values, [&](const RowView& row) {
        if (read > 0 && read % kBatchRows == 0 && betweenBatches)
            betweenBatches(read);
        ++read;
        return visit(row);
    });
}

void ExportSource::forEachRow(Database& db, const std::vector<qint64>& ids,
                              const std::function<bool(const RowView& row)>& visit, qint64 idsBefore) const {
    QString text;
    QVariantList values;
    for (size_t first = 0; first < ids.size(); first += kBatchRows) {
        if (idsBefore + qint64(first) > 0 && betweenBatches)
            betweenBatches(idsBefore + static_cast<qint64>(first));
        const size_t size = std::min<size_t>(kBatchRows, ids.size() - first);
        const auto begin = ids.begin() + qsizetype(first);
        const auto end = begin + qsizetype(size);
        // Ascending ids close together (the oldest first, as the suppliers and the log
        // are written): one range of the table is read in its order, the rows between
        // them passed over, where each row found by its id costs a search of the tree.
        if (std::is_sorted(begin, end) && ids[first + size - 1] - ids[first] < qint64(size) * kDenseRange) {
            auto wanted = begin;
            bool goOn = true;
            db.forEachRowView(
                QStringLiteral("SELECT *, rowid FROM %1 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                    .arg(m_table),
                {ids[first], ids[first + size - 1]}, [&](const RowView& row) {
                    const qint64 id = row.integer(row.columnCount() - 1);
                    while (wanted != end && *wanted < id)
                        ++wanted; // deleted since
                    if (wanted == end || *wanted != id)
                        return true;
                    ++wanted;
                    goOn = visit(row);
                    return goOn;
                });
            if (!goOn)
                return;
            continue;
        }
        if (text.isEmpty() || values.size() != static_cast<qsizetype>(size * 2))
            text = batchText(m_table, static_cast<qsizetype>(size));
        values.clear();
        for (size_t i = 0; i < size; ++i)
            values << static_cast<qint64>(i) << ids[first + i];
        bool goOn = true;
        db.forEachRowView(text, values, [&](const RowView& row) {
            goOn = visit(row);
            return goOn;
        });
        if (!goOn)
            return;
    }
}
