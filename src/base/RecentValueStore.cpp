/*
 * Keeps per-key lists of recently used values in the Basic table, one row per value, with the key
 * in Field, the value in Name and a lastUsed time. `remember` and `rememberAllOrNothing` run the
 * same steps: trim and bound the value, then renew its row when it is stored, else drop one entry
 * at position `capacity` and insert a new row. `remember` swallows each step's AppError on its
 * own, while `rememberAllOrNothing` runs the steps in one transaction and lets failures through.
 * `names` reads back the most recent entries sorted by name.
 */
#include "RecentValueStore.h"

#include "AppError.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"

#include <algorithm>
#include <optional>

namespace RecentValueStore {

namespace {

// The steps of remembering, each one statement.
std::optional<QVariant> storedId(Database& db, const QString& key, const QString& trimmed) {
    const RecordSet found =
        db.query(QStringLiteral("SELECT ID FROM Basic WHERE Field = ? AND Name = ? LIMIT 1"), {key, trimmed});
    if (found.isEmpty())
        return std::nullopt;
    return found.value(0, QStringLiteral("ID"));
}

void renew(Database& db, const QVariant& id, const QString& now) {
    db.execute(QStringLiteral("UPDATE Basic SET lastUsed = ? WHERE ID = ?"), {now, id});
}

void makeRoom(Database& db, const QString& key, int capacity) {
    const RecordSet list = db.query(
        QStringLiteral("SELECT ID FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
    // The list is newest first, so index `capacity - 1` is the oldest entry kept. E.g. with
    // capacity 3 and three rows, the third is deleted before the insert. Only one row goes, so a
    // list already over capacity stays over it.
    if (capacity >= 1 && list.rowCount() >= capacity)
        db.execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"),
                   {list.value(capacity - 1, QStringLiteral("ID"))});
}

void add(Database& db, const QString& key, const QString& trimmed, const QString& now) {
    DataFileRoom::makeRoomSure(db, QStringLiteral("Basic"));
    db.execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
               {key, trimmed, now});
}

// A list keeps no more than a list may hold, and no value longer than one may be.
bool rememberable(const QString& trimmed, int& capacity) {
    // `capacity` is clamped through its reference, so the caller's later `makeRoom` uses the
    // clamped value.
    capacity = int(std::min<qint64>(capacity, DataFileBounds::kMostRememberedPerKey));
    return !trimmed.isEmpty() &&
           trimmed.size() <= DataFileBounds::mostText(QStringLiteral("Basic"), QStringLiteral("Name")).most;
}

} // namespace

void remember(Database& db, const QString& key, const QString& value, int capacity) {
    const QString trimmed = value.trimmed();
    if (!rememberable(trimmed, capacity))
        return;
    const QString now = dateTimeText(currentDateTime());
    // Remembering is a convenience: a step that fails is simply left out.
    try {
        // A stored value gets only its lastUsed renewed, which moves it to the front of the list
        // without a second row.
        if (const std::optional<QVariant> id = storedId(db, key, trimmed)) {
            renew(db, *id, now);
            return;
        }
    } catch (const AppError&) {
        // A failed lookup ends remembering here, since adding without knowing whether the value is
        // stored could store it twice.
        return;
    }
    // Making room and adding are tried apart. When the deletion fails the value is still added,
    // leaving a full list one over its capacity.
    try {
        makeRoom(db, key, capacity);
    } catch (const AppError&) {
    }
    try {
        add(db, key, trimmed, now);
    } catch (const AppError&) {
    }
}

void rememberAllOrNothing(Database& db, const QString& key, const QString& value, int capacity) {
    const QString trimmed = value.trimmed();
    if (!rememberable(trimmed, capacity))
        return;
    const QString now = dateTimeText(currentDateTime());
    Transaction transaction(db);
    if (const std::optional<QVariant> id = storedId(db, key, trimmed)) {
        renew(db, *id, now);
    } else {
        makeRoom(db, key, capacity);
        add(db, key, trimmed, now);
    }
    transaction.commit();
}

QStringList names(Database& db, const QString& key) {
    // The most recent a list holds, however many a file from elsewhere brought.
    const RecordSet values =
        db.query(QStringLiteral("SELECT Name FROM (SELECT Name FROM Basic WHERE Field = ? "
                                "ORDER BY lastUsed DESC, ID DESC LIMIT ?) ORDER BY Name ASC"),
                 {key, DataFileBounds::kMostRememberedPerKey});
    QStringList names;
    for (qint64 row = 0; row < values.rowCount(); ++row) {
        const QString name = values.text(row, QStringLiteral("Name")).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace RecentValueStore
