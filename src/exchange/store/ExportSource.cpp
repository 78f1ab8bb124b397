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

} // namespace

ExportSource ExportSource::ofStoreQuery(QString table, QString idsSql, QVariantList values) {
    ExportSource source;
    source.m_table = std::move(table);
    source.m_idsSql = std::move(idsSql);
    source.m_values = std::move(values);
    return source;
}

ExportSource ExportSource::ofSuppliers(const SupplierListFilter& filter) {
    const SqlQuery query = filter.query();
    return ofStoreQuery(QStringLiteral("Supplier"), query.oldestFirstIdsText(), query.params);
}

ExportSource ExportSource::ofLog(const LogQuery& query) {
    auto [text, values] = LogListQuery::oldestFirstIds(query);
    return ofStoreQuery(QStringLiteral("Log"), std::move(text), std::move(values));
}

ExportSource ExportSource::ofProjects(const ProjectListFilter& filter) {
    const ProjectQuery query = filter.query();
    return ofStoreQuery(QStringLiteral("Project"), query.exportIdsText(), query.values());
}

std::vector<qint64> ExportSource::rowIds(Database& db) const {
    std::vector<qint64> ids;
    db.forEachRowView(m_idsSql, m_values, [&](const RowView& row) {
        ids.push_back(row.integer(0));
        return true;
    });
    return ids;
}

void ExportSource::forEachRow(Database& db, const std::vector<qint64>& ids,
                              const std::function<bool(const RowView& row)>& visit, qint64 idsBefore) const {
    QString text;
    QVariantList values;
    for (size_t first = 0; first < ids.size(); first += kBatchRows) {
        if (idsBefore + qint64(first) > 0 && betweenBatches)
            betweenBatches(idsBefore + static_cast<qint64>(first));
        const size_t size = std::min<size_t>(kBatchRows, ids.size() - first);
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
