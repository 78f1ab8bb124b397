#include "LotValueStore.h"

#include "AppState.h"

using LotDrawStore::Change;

namespace LotValueStore {

namespace {

bool exists(const QString& draw, const QString& value) {
    return !dbConn
                ->query(QStringLiteral("SELECT 1 FROM cqValue WHERE cqName = ? AND cqValue = ? LIMIT 1"),
                        {draw, value})
                .isEmpty();
}

} // namespace

QList<LotValue> values(const QString& draw) {
    const RecordSet rows = dbConn->query(
        QStringLiteral("SELECT cqValue, Sort FROM cqValue WHERE cqName = ? ORDER BY Sort, rowid"), {draw});
    QList<LotValue> result;
    result.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append({rows.text(row, QStringLiteral("cqValue")), rows.integer(row, QStringLiteral("Sort"))});
    return result;
}

qint64 proposedSort(const QString& draw) {
    const RecordSet rows =
        dbConn->query(QStringLiteral("SELECT MAX(Sort) AS m FROM cqValue WHERE cqName = ?"), {draw});
    if (rows.isEmpty() || rows.isNull(0, QStringLiteral("m")))
        return 1;
    return rows.integer(0, QStringLiteral("m")) + 1;
}

Change addValue(const QString& draw, const LotValue& value) {
    Transaction transaction(*dbConn);
    if (exists(draw, value.value))
        return Change::NameTaken;
    dbConn->execute(QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES (?, ?, ?)"),
                    {draw, value.value, value.sort});
    transaction.commit();
    return Change::Done;
}

Change changeValue(const QString& draw, const QString& oldValue, const LotValue& value) {
    Transaction transaction(*dbConn);
    if (!exists(draw, oldValue))
        return Change::Missing;
    if (value.value.compare(oldValue, Qt::CaseInsensitive) != 0 && exists(draw, value.value))
        return Change::NameTaken;
    dbConn->execute(
        QStringLiteral("UPDATE cqValue SET cqValue = ?, Sort = ? WHERE cqValue = ? AND cqName = ?"),
        {value.value, value.sort, oldValue, draw});
    transaction.commit();
    return Change::Done;
}

void removeValue(const QString& draw, const QString& value) {
    dbConn->execute(QStringLiteral("DELETE FROM cqValue WHERE cqValue = ? AND cqName = ?"), {value, draw});
}

} // namespace LotValueStore
