/*
 * Reads and changes the named draws in table CQ and keeps a draw's name in step in cqValue and
 * cqHistory. Each change that checks before it writes runs inside one Transaction, and a Change
 * other than Done returns before commit with nothing written. A rename skips the taken check when
 * the new name differs from the old only in case. The saveMode column of CQ and the Used column of
 * cqHistory hold memory mode: startMemory sets the flag and endMemory clears both.
 */
#include "LotDrawStore.h"

#include "DataFileRoom.h"
#include "Database.h"

namespace LotDrawStore {

namespace {

// True when at least one CQ row carries the name; LIMIT 1 stops at the first.
bool exists(Database& db, const QString& name) {
    return !db.query(QStringLiteral("SELECT 1 FROM CQ WHERE cqName = ? LIMIT 1"), {name}).isEmpty();
}

} // namespace

QList<LotDraw> draws(Database& db) {
    // rowid breaks ties between equal sort numbers.
    const RecordSet rows = db.query(QStringLiteral("SELECT cqName, Sort, ICON FROM CQ ORDER BY Sort, rowid"));
    QList<LotDraw> result;
    result.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append({rows.text(row, QStringLiteral("cqName")), rows.integer(row, QStringLiteral("Sort")),
                       int(rows.integer(row, QStringLiteral("ICON")))});
    return result;
}

qint64 proposedSort(Database& db) {
    const RecordSet rows = db.query(QStringLiteral("SELECT MAX(Sort) AS m FROM CQ"));
    // MAX over no rows gives one NULL row, meaning there are no draws, so numbering starts at 1.
    // With sort numbers 3 and 7 the proposal is 8.
    if (rows.isEmpty() || rows.isNull(0, QStringLiteral("m")))
        return 1;
    return rows.integer(0, QStringLiteral("m")) + 1;
}

Change addDraw(Database& db, const LotDraw& draw) {
    Transaction transaction(db);
    if (exists(db, draw.name))
        return Change::NameTaken;
    DataFileRoom::makeRoomSure(db, QStringLiteral("CQ"));
    db.execute(QStringLiteral("INSERT INTO CQ (cqName, Sort, ICON) VALUES (?, ?, ?)"),
               {draw.name, draw.sort, draw.icon});
    transaction.commit();
    return Change::Done;
}

Change changeDraw(Database& db, const QString& oldName, const LotDraw& draw) {
    Transaction transaction(db);
    if (!exists(db, oldName))
        return Change::Missing;
    // Keeping the name, or changing only its case, skips the taken check so the draw does not
    // collide with itself.
    if (draw.name.compare(oldName, Qt::CaseInsensitive) != 0 && exists(db, draw.name))
        return Change::NameTaken;
    db.execute(QStringLiteral("UPDATE CQ SET ICON = ?, cqName = ?, Sort = ? WHERE cqName = ?"),
               {draw.icon, draw.name, draw.sort, oldName});
    // Values and history are moved to the new name in the same transaction as the draw itself.
    db.execute(QStringLiteral("UPDATE cqValue SET cqName = ? WHERE cqName = ?"), {draw.name, oldName});
    db.execute(QStringLiteral("UPDATE cqHistory SET cqName = ? WHERE cqName = ?"), {draw.name, oldName});
    transaction.commit();
    return Change::Done;
}

// Deletes the draw's rows from all three tables in one transaction; an unknown name deletes
// nothing.
void removeDraw(Database& db, const QString& name) {
    Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM CQ WHERE cqName = ?"), {name});
    db.execute(QStringLiteral("DELETE FROM cqValue WHERE cqName = ?"), {name});
    db.execute(QStringLiteral("DELETE FROM cqHistory WHERE cqName = ?"), {name});
    transaction.commit();
}

bool saveMode(Database& db, const QString& name) {
    const RecordSet rows =
        db.query(QStringLiteral("SELECT saveMode FROM CQ WHERE cqName = ? LIMIT 1"), {name});
    // A draw that is not found counts as not in memory mode.
    return !rows.isEmpty() && rows.integer(0, QStringLiteral("saveMode")) != 0;
}

void startMemory(Database& db, const QString& name) {
    db.execute(QStringLiteral("UPDATE CQ SET saveMode = 1 WHERE cqName = ?"), {name});
}

void endMemory(Database& db, const QString& name) {
    Transaction transaction(db);
    db.execute(QStringLiteral("UPDATE CQ SET saveMode = 0 WHERE cqName = ?"), {name});
    // Only rows still marked Used are touched; the picks themselves stay in the history.
    db.execute(QStringLiteral("UPDATE cqHistory SET Used = 0 WHERE cqName = ? AND Used = 1"), {name});
    transaction.commit();
}

} // namespace LotDrawStore
