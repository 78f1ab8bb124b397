/*
 * Reads and writes the saved picks of each draw in table cqHistory, plus the publicSet and Users
 * settings that the draw windows read. A pick saved with remember set is stored with Used = 1, and
 * remembered returns exactly those rows until LotDrawStore::endMemory clears the flag. Each pick
 * is stamped with the current time as text, which remembered sorts by.
 */
#include "LotHistoryStore.h"

#include "Clock.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"

namespace LotHistoryStore {

QList<LotPick> picks(Database& db, const QString& draw) {
    // Read straight from the rows: a lot's picks at their bound are read without a copy of them all.
    QList<LotPick> result;
    // Copies one column's UTF-8 bytes into a QString, so the results do not depend on the row
    // after the callback.
    const auto text = [](const RowView& row, int column) {
        const auto [utf8, length] = row.utf8View(column);
        return QString::fromUtf8(utf8, length);
    };
    db.forEachRowView(
        QStringLiteral(
            "SELECT ID, cqValue, theTime, userName FROM cqHistory WHERE cqName = ? ORDER BY ID DESC"),
        {draw}, [&result, &text](const RowView& row) {
            // Columns are read by position in SELECT order: ID, value, time, user.
            result.append({row.integer(0), text(row, 1), text(row, 2), text(row, 3)});
            return true;
        });
    return result;
}

QStringList remembered(Database& db, const QString& draw) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT cqValue FROM cqHistory WHERE cqName = ? AND Used = 1 ORDER BY theTime, ID"),
        {draw});
    QStringList result;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append(rows.text(row, QStringLiteral("cqValue")));
    return result;
}

void savePick(Database& db, const QString& draw, const QString& value, bool remember,
              const QString& userName) {
    Transaction transaction(db);
    DataFileRoom::makeRoomSure(db, QStringLiteral("cqHistory"));
    db.execute(QStringLiteral(
                   "INSERT INTO cqHistory (cqName, cqValue, theTime, userName, Used) VALUES (?, ?, ?, ?, ?)"),
               {draw, value, dateTimeText(currentDateTime()), userName, remember ? 1 : 0});
    transaction.commit();
}

void removePicks(Database& db, const QList<qint64>& ids) {
    Transaction transaction(db);
    // Each id is deleted by its own statement inside one transaction; an id with no row deletes
    // nothing.
    for (qint64 id : ids)
        db.execute(QStringLiteral("DELETE FROM cqHistory WHERE ID = ?"), {id});
    transaction.commit();
}

bool showValues(Database& db) {
    const RecordSet rows = db.query(QStringLiteral("SELECT cqShowValue FROM publicSet LIMIT 1"));
    // Without a publicSet row the values are shown.
    return rows.isEmpty() || rows.integer(0, QStringLiteral("cqShowValue")) != 0;
}

void storeShowValues(Database& db, bool show) {
    db.execute(QStringLiteral("UPDATE publicSet SET cqShowValue = ?"), {show ? 1 : 0});
}

int valueView(Database& db, const QString& userName) {
    const RecordSet rows =
        db.query(QStringLiteral("SELECT cqShow FROM Users WHERE Name = ? LIMIT 1"), {userName});
    if (rows.isEmpty() || rows.isNull(0, QStringLiteral("cqShow")))
        return 3;
    const qint64 view = rows.integer(0, QStringLiteral("cqShow"));
    // A missing user, a NULL, or a number outside 0..3 gives 3, details; a stored 5 reads as 3.
    return view >= 0 && view <= 3 ? int(view) : 3;
}

void storeValueView(Database& db, const QString& userName, int view) {
    db.execute(QStringLiteral("UPDATE Users SET cqShow = ? WHERE Name = ?"), {view, userName});
}

} // namespace LotHistoryStore
