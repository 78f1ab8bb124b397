#include "RememberedValueStore.h"

#include "Clock.h"
#include "Database.h"
#include "DateTimeText.h"

namespace RememberedValueStore {

std::vector<Value> values(Database& db, const QString& key) {
    std::vector<Value> result;
    const RecordSet rows = db.query(
        QStringLiteral("SELECT ID, Name FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.push_back(
            {rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")).trimmed()});
    return result;
}

void add(Database& db, const QString& key, const QString& value) {
    db.execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
               {key, value, dateTimeText(currentDateTime())});
}

void remember(Database& db, const QString& key, const QString& value, int capacity) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString now = dateTimeText(currentDateTime());
    Transaction transaction(db);
    const RecordSet found =
        db.query(QStringLiteral("SELECT ID FROM Basic WHERE Field = ? AND Name = ? LIMIT 1"), {key, trimmed});
    if (!found.isEmpty()) {
        db.execute(QStringLiteral("UPDATE Basic SET lastUsed = ? WHERE ID = ?"),
                   {now, found.value(0, QStringLiteral("ID"))});
    } else {
        const RecordSet list = db.query(
            QStringLiteral("SELECT ID FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
        if (capacity >= 1 && list.rowCount() >= capacity)
            db.execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"),
                       {list.value(capacity - 1, QStringLiteral("ID"))});
        add(db, key, trimmed);
    }
    transaction.commit();
}

void rename(Database& db, const QString& key, qint64 id, const QString& value) {
    db.execute(QStringLiteral("UPDATE Basic SET Name = ? WHERE Field = ? AND ID = ?"), {value, key, id});
}

void remove(Database& db, qint64 id) {
    db.execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"), {id});
}

} // namespace RememberedValueStore
