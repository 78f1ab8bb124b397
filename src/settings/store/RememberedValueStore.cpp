/*
 * Reads and writes the remembered values in Basic, where each row's Field names its list and
 * lastUsed orders it, most recent first. add stamps the current time and makes room for the key
 * before inserting, all in one transaction. rename and remove are single statements.
 */
#include "RememberedValueStore.h"

#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"

namespace RememberedValueStore {

std::vector<Value> values(Database& db, const QString& key) {
    std::vector<Value> result;
    // No more than a list holds: a file from elsewhere shows its most recent ones.
    const RecordSet rows = db.query(
        QStringLiteral("SELECT ID, Name FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC LIMIT ?"),
        {key, DataFileBounds::kMostRememberedPerKey});
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.push_back(
            {rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")).trimmed()});
    return result;
}

void add(Database& db, const QString& key, const QString& value) {
    Transaction transaction(db);
    DataFileRoom::makeRememberedRoomSure(db, key);
    db.execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
               {key, value, dateTimeText(currentDateTime())});
    transaction.commit();
}

void rename(Database& db, const QString& key, qint64 id, const QString& value) {
    // The Field term keeps an ID belonging to another list from being renamed under this key.
    db.execute(QStringLiteral("UPDATE Basic SET Name = ? WHERE Field = ? AND ID = ?"), {value, key, id});
}

void remove(Database& db, qint64 id) {
    db.execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"), {id});
}

} // namespace RememberedValueStore
