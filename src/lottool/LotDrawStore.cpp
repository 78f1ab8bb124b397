#include "LotDrawStore.h"

#include "AppState.h"

namespace LotDrawStore {

namespace {

bool exists(const QString& name) {
    return !dbConn->query(QStringLiteral("SELECT 1 FROM CQ WHERE cqName = ? LIMIT 1"), {name}).isEmpty();
}

} // namespace

QList<LotDraw> draws() {
    const RecordSet rows =
        dbConn->query(QStringLiteral("SELECT cqName, Sort, ICON FROM CQ ORDER BY Sort, rowid"));
    QList<LotDraw> result;
    result.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append({rows.text(row, QStringLiteral("cqName")), rows.integer(row, QStringLiteral("Sort")),
                       int(rows.integer(row, QStringLiteral("ICON")))});
    return result;
}

qint64 proposedSort() {
    const RecordSet rows = dbConn->query(QStringLiteral("SELECT MAX(Sort) AS m FROM CQ"));
    if (rows.isEmpty() || rows.isNull(0, QStringLiteral("m")))
        return 1;
    return rows.integer(0, QStringLiteral("m")) + 1;
}

Change addDraw(const LotDraw& draw) {
    Transaction transaction(*dbConn);
    if (exists(draw.name))
        return Change::NameTaken;
    dbConn->execute(QStringLiteral("INSERT INTO CQ (cqName, Sort, ICON) VALUES (?, ?, ?)"),
                    {draw.name, draw.sort, draw.icon});
    transaction.commit();
    return Change::Done;
}

Change changeDraw(const QString& oldName, const LotDraw& draw) {
    Transaction transaction(*dbConn);
    if (!exists(oldName))
        return Change::Missing;
    if (draw.name.compare(oldName, Qt::CaseInsensitive) != 0 && exists(draw.name))
        return Change::NameTaken;
    dbConn->execute(QStringLiteral("UPDATE CQ SET ICON = ?, cqName = ?, Sort = ? WHERE cqName = ?"),
                    {draw.icon, draw.name, draw.sort, oldName});
    dbConn->execute(QStringLiteral("UPDATE cqValue SET cqName = ? WHERE cqName = ?"), {draw.name, oldName});
    dbConn->execute(QStringLiteral("UPDATE cqHistory SET cqName = ? WHERE cqName = ?"), {draw.name, oldName});
    transaction.commit();
    return Change::Done;
}

void removeDraw(const QString& name) {
    Transaction transaction(*dbConn);
    dbConn->execute(QStringLiteral("DELETE FROM CQ WHERE cqName = ?"), {name});
    dbConn->execute(QStringLiteral("DELETE FROM cqValue WHERE cqName = ?"), {name});
    dbConn->execute(QStringLiteral("DELETE FROM cqHistory WHERE cqName = ?"), {name});
    transaction.commit();
}

bool saveMode(const QString& name) {
    const RecordSet rows =
        dbConn->query(QStringLiteral("SELECT saveMode FROM CQ WHERE cqName = ? LIMIT 1"), {name});
    return !rows.isEmpty() && rows.integer(0, QStringLiteral("saveMode")) != 0;
}

void startMemory(const QString& name) {
    dbConn->execute(QStringLiteral("UPDATE CQ SET saveMode = 1 WHERE cqName = ?"), {name});
}

void endMemory(const QString& name) {
    Transaction transaction(*dbConn);
    dbConn->execute(QStringLiteral("UPDATE CQ SET saveMode = 0 WHERE cqName = ?"), {name});
    dbConn->execute(QStringLiteral("UPDATE cqHistory SET Used = 0 WHERE cqName = ? AND Used = 1"), {name});
    transaction.commit();
}

} // namespace LotDrawStore
