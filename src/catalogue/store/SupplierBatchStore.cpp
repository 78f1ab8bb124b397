/*
 * Handles suppliers given by ID lists. names() reads one row per ID. pasteCopies() duplicates rows
 * into a class after checking that the class still exists, and deleteUndrawn() removes rows that
 * no P_S row names. Each change runs its checks and writes in one transaction.
 */
#include "SupplierBatchStore.h"

#include "ClassStore.h"
#include "DataFileRoom.h"
#include "Database.h"

namespace SupplierBatchStore {

QList<NamedSupplier> names(Database& db, const QList<qint64>& ids) {
    QList<NamedSupplier> found;
    // An ID without a row is skipped, so the result can be shorter than ids; a repeated ID appears
    // twice.
    for (const qint64 id : ids) {
        const RecordSet row =
            db.query(QStringLiteral("SELECT Name FROM Supplier WHERE ID = ? LIMIT 1"), {id});
        if (!row.isEmpty())
            found.append({id, row.text(0, QStringLiteral("Name"))});
    }
    return found;
}

bool pasteCopies(Database& db, const QList<qint64>& ids, qint64 bigClass, qint64 smallClass) {
    Transaction transaction(db);
    // Another copy of the program may have deleted the class meanwhile: copies must not point at nothing.
    if (!ClassStore::classesExist(db, bigClass, smallClass))
        return false;
    // The supplier's own data (the columns after ID and the class and state columns) is copied;
    // class, state and counters are the paste's.
    static const QString copied = QStringLiteral("Name, Code, Star, Province, City, foundDate, "
                                                 "copProperty, Money, moneyType, ZhuCeHao, taxNo, Bank, "
                                                 "bankAccount, copoPerson, copoPersonDuty, Chairman, "
                                                 "Address, Zip, Tel1, Fax1, Http, contactPerson, "
                                                 "contactPersonDuty, Tel2, Fax2, Mobile, Email, U1, U2, "
                                                 "U3, U4, U5, U6, Pro1, Pro2, Pro3, Pro4, Pro5, "
                                                 "Pro6, Introduce, Bound, Memo, Reserved");
    // Asks for room for one row per ID, counting IDs that may no longer have a row.
    DataFileRoom::makeRoomSure(db, QStringLiteral("Supplier"), ids.size());
    // INSERT … SELECT inserts nothing for an ID with no row, and a repeated ID is copied once per
    // occurrence. Each copy gets the given classes, zero selNum and absentNum, and Enabled 1.
    for (const qint64 id : ids)
        db.execute(QStringLiteral("INSERT INTO Supplier (") + copied +
                       QStringLiteral(", bigClass, smallClass, selNum, absentNum, Enabled) SELECT ") +
                       copied + QStringLiteral(", ?, ?, 0, 0, 1 FROM Supplier WHERE ID = ?"),
                   {bigClass, smallClass, id});
    transaction.commit();
    return true;
}

QStringList deleteUndrawn(Database& db, const QList<qint64>& ids) {
    QStringList refused;
    Transaction transaction(db);
    for (const qint64 id : ids) {
        const RecordSet row =
            db.query(QStringLiteral("SELECT ID, Name FROM Supplier WHERE ID = ? LIMIT 1"), {id});
        if (row.isEmpty())
            continue; // already gone: the others are still deleted
        // One P_S row naming the supplier is enough to keep it, hence LIMIT 1.
        if (db.query(QStringLiteral("SELECT ID FROM P_S WHERE Supplier = ? LIMIT 1"), {id}).isEmpty())
            db.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = ?"), {id});
        else
            refused << row.text(0, QStringLiteral("Name"));
    }
    transaction.commit();
    return refused;
}

} // namespace SupplierBatchStore
