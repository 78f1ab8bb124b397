#include "RecentValueStore.h"

#include "AppError.h"
#include "Clock.h"
#include "Database.h"
#include "DateTimeText.h"

namespace RecentValueStore {

void remember(Database& db, const QString& key, const QString& value, int capacity) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString now = dateTimeText(currentDateTime());
    // Remembering is a convenience: a step that fails is simply left out.
    try {
        const RecordSet found = db.query(
            QStringLiteral("SELECT ID FROM Basic WHERE Field = ? AND Name = ? LIMIT 1"), {key, trimmed});
        if (!found.isEmpty()) {
            db.execute(QStringLiteral("UPDATE Basic SET lastUsed = ? WHERE ID = ?"),
                       {now, found.value(0, QStringLiteral("ID"))});
            return;
        }
    } catch (const AppError&) {
        return;
    }
    try {
        const RecordSet list = db.query(
            QStringLiteral("SELECT ID FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
        if (capacity >= 1 && list.rowCount() >= capacity)
            db.execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"),
                       {list.value(capacity - 1, QStringLiteral("ID"))});
    } catch (const AppError&) {
    }
    try {
        db.execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
                   {key, trimmed, now});
    } catch (const AppError&) {
    }
}

QStringList names(Database& db, const QString& key) {
    const RecordSet values =
        db.query(QStringLiteral("SELECT Name FROM Basic WHERE Field = ? ORDER BY Name ASC"), {key});
    QStringList names;
    for (qint64 row = 0; row < values.rowCount(); ++row) {
        const QString name = values.text(row, QStringLiteral("Name")).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace RecentValueStore
