#include "RememberedValueStore.h"

#include "AppState.h"
#include "Clock.h"
#include "DateTimeText.h"

namespace RememberedValueStore {

std::vector<Value> values(const QString& key) {
    std::vector<Value> result;
    const RecordSet rows = dbConn->query(
        QStringLiteral("SELECT ID, Name FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.push_back(
            {rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")).trimmed()});
    return result;
}

void add(const QString& key, const QString& value) {
    dbConn->execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
                    {key, value, dateTimeText(currentDateTime())});
}

void rename(const QString& key, qint64 id, const QString& value) {
    dbConn->execute(QStringLiteral("UPDATE Basic SET Name = ? WHERE Field = ? AND ID = ?"), {value, key, id});
}

void remove(qint64 id) {
    dbConn->execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"), {id});
}

} // namespace RememberedValueStore
