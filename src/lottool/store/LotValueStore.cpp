/*
 * Reads and changes the values of each draw in table cqValue, where a row is found by its draw
 * name and its text together. Adding and changing check the text inside a Transaction before
 * writing and report the outcome with LotDrawStore's Change. On NameTaken or Missing they return
 * before commit with nothing written. Sort numbers are kept per draw.
 */
#include "LotValueStore.h"

#include "DataFileRoom.h"
#include "Database.h"

using LotDrawStore::Change;

namespace LotValueStore {

namespace {

bool exists(Database& db, const QString& draw, const QString& value) {
    return !db.query(QStringLiteral("SELECT 1 FROM cqValue WHERE cqName = ? AND cqValue = ? LIMIT 1"),
                     {draw, value})
                .isEmpty();
}

} // namespace

QList<LotValue> values(Database& db, const QString& draw) {
    // Read straight from the rows: a lot's values at their bound are read without a copy of them all.
    QList<LotValue> result;
    db.forEachRowView(
        QStringLiteral("SELECT cqValue, Sort FROM cqValue WHERE cqName = ? ORDER BY Sort, rowid"), {draw},
        [&result](const RowView& row) {
            const auto [utf8, length] = row.utf8View(0);
            // Column 0 is the text and column 1 the sort number, in SELECT order.
            result.append({QString::fromUtf8(utf8, length), row.integer(1)});
            return true;
        });
    return result;
}

qint64 proposedSort(Database& db, const QString& draw) {
    const RecordSet rows =
        db.query(QStringLiteral("SELECT MAX(Sort) AS m FROM cqValue WHERE cqName = ?"), {draw});
    // A draw without values gets 1; a draw whose highest sort is 4 gets 5.
    if (rows.isEmpty() || rows.isNull(0, QStringLiteral("m")))
        return 1;
    return rows.integer(0, QStringLiteral("m")) + 1;
}

Change addValue(Database& db, const QString& draw, const LotValue& value) {
    Transaction transaction(db);
    if (exists(db, draw, value.value))
        return Change::NameTaken;
    DataFileRoom::makeRoomSure(db, QStringLiteral("cqValue"));
    db.execute(QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES (?, ?, ?)"),
               {draw, value.value, value.sort});
    transaction.commit();
    return Change::Done;
}

Change changeValue(Database& db, const QString& draw, const QString& oldValue, const LotValue& value) {
    Transaction transaction(db);
    if (!exists(db, draw, oldValue))
        return Change::Missing;
    // Keeping the text, or changing only its case, skips the taken check; otherwise a text already
    // in the draw is refused.
    if (value.value.compare(oldValue, Qt::CaseInsensitive) != 0 && exists(db, draw, value.value))
        return Change::NameTaken;
    db.execute(QStringLiteral("UPDATE cqValue SET cqValue = ?, Sort = ? WHERE cqValue = ? AND cqName = ?"),
               {value.value, value.sort, oldValue, draw});
    transaction.commit();
    return Change::Done;
}

void removeValue(Database& db, const QString& draw, const QString& value) {
    // A value or draw that is not stored deletes nothing.
    db.execute(QStringLiteral("DELETE FROM cqValue WHERE cqValue = ? AND cqName = ?"), {value, draw});
}

} // namespace LotValueStore
