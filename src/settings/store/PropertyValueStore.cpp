/*
 * Reads and edits the values of the numbered supplier lists, each kept in its own table of ID and
 * Name. It also counts the suppliers that refer to a value through the Supplier column of the same
 * name. Every call first turns the list number into that name through tableOf, which stops on a
 * number outside 1 to 7, so only fixed names reach the SQL text and all names and IDs are bound.
 * The writing calls check for a clash and write inside one transaction, and a refusal returns
 * before the commit.
 */
#include "PropertyValueStore.h"

#include "DataCheck.h"
#include "DataFileRoom.h"
#include "Database.h"

namespace PropertyValueStore {

namespace {

// Table and supplier column of a list; fixed names, never typed text.
QString tableOf(int list) {
    checkData(list >= 1 && list <= 7, "a value list beyond the seven");
    // List 3 gives "Pro3" and list 7 gives "moneyType"; usage uses the same name as the Supplier
    // column.
    return list == 7 ? QStringLiteral("moneyType") : QStringLiteral("Pro%1").arg(list);
}

} // namespace

std::vector<Value> values(Database& db, int list) {
    std::vector<Value> result;
    const RecordSet rows = db.query(QStringLiteral("SELECT ID, Name FROM %1 ORDER BY ID").arg(tableOf(list)));
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.push_back(
            {rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")).trimmed()});
    return result;
}

std::optional<QString> name(Database& db, int list, qint64 id) {
    const RecordSet row =
        db.query(QStringLiteral("SELECT Name FROM %1 WHERE ID = ? LIMIT 1").arg(tableOf(list)), {id});
    if (row.isEmpty())
        return std::nullopt;
    return row.text(0, QStringLiteral("Name"));
}

bool add(Database& db, int list, const QString& name) {
    Transaction transaction(db);
    if (!db.query(QStringLiteral("SELECT ID FROM %1 WHERE Name = ? LIMIT 1").arg(tableOf(list)), {name})
             .isEmpty())
        return false;
    // Runs only once the name is known to be free, and still inside the transaction.
    DataFileRoom::makeRoomSure(db, tableOf(list));
    db.execute(QStringLiteral("INSERT INTO %1 (Name) VALUES (?)").arg(tableOf(list)), {name});
    transaction.commit();
    return true;
}

bool rename(Database& db, int list, qint64 id, const QString& name) {
    Transaction transaction(db);
    // The ID <> ? term lets a value keep its own name, for example when it is saved unchanged,
    // without counting as a clash.
    if (!db.query(QStringLiteral("SELECT ID FROM %1 WHERE Name = ? AND ID <> ? LIMIT 1").arg(tableOf(list)),
                  {name, id})
             .isEmpty())
        return false;
    db.execute(QStringLiteral("UPDATE %1 SET Name = ? WHERE ID = ?").arg(tableOf(list)), {name, id});
    transaction.commit();
    return true;
}

Usage usage(Database& db, int list, qint64 id) {
    const QString column = tableOf(list);
    Usage result;
    result.count =
        db.query(QStringLiteral("SELECT COUNT(*) AS n FROM Supplier WHERE %1 = ?").arg(column), {id})
            .integer(0, QStringLiteral("n"));
    if (result.count == 0)
        return result;
    const RecordSet rows = db.query(
        QStringLiteral("SELECT Name FROM Supplier WHERE %1 = ? ORDER BY ID LIMIT 200").arg(column), {id});
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        if (result.names.isEmpty())
            result.names = QStringLiteral("| ");
        result.names += rows.text(row, QStringLiteral("Name")) + QStringLiteral(" | ");
        // The cut comes after the name that passes 100 characters. With three 40-character names,
        // the text reaches 45, then 88, then 131, and only then stops. LIMIT 200 bounds the rows
        // read.
        if (result.names.size() > 100) {
            result.names += QStringLiteral("\r\n ......");
            break;
        }
    }
    return result;
}

bool removeUnused(Database& db, int list, qint64 id, Usage* found) {
    Transaction transaction(db);
    const Usage current = usage(db, list, id);
    if (current.count > 0) {
        // `found` is filled only on refusal and is left untouched when the value is deleted.
        if (found)
            *found = current;
        return false;
    }
    db.execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableOf(list)), {id});
    transaction.commit();
    return true;
}

} // namespace PropertyValueStore
