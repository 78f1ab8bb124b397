/*
 * Adds big and small classes, and deletes a class together with its suppliers unless any of them
 * has a row in P_S. `Kind` picks the Supplier column, bigClass or smallClass, that ties suppliers
 * to the class.
 */
#include "ClassStore.h"

#include "Database.h"

namespace ClassStore {

namespace {

QString supplierColumn(Kind kind) {
    return kind == Kind::Big ? QStringLiteral("bigClass") : QStringLiteral("smallClass");
}

} // namespace

bool hasDrawnSuppliers(Database& db, Kind kind, qint64 id) {
    // One matching row settles the question, so LIMIT 1 ends the search at the first.
    return !db.query(QStringLiteral("SELECT ID FROM Supplier WHERE ") + supplierColumn(kind) +
                         QStringLiteral(" = ? AND ID IN (SELECT Supplier FROM P_S) LIMIT 1"),
                     {id})
                .isEmpty();
}

qint64 addBigClass(Database& db, const QString& name, int sort) {
    db.execute(QStringLiteral("INSERT INTO BigClass (Name, Sort) VALUES (?, ?)"), {name, sort});
    return db.lastInsertId();
}

std::optional<qint64> addSmallClass(Database& db, const QString& name, qint64 bigClass, int sort) {
    // The check that the big class exists runs in the same transaction as the insert. When it is
    // absent, nullopt returns before any write or commit.
    Transaction transaction(db);
    if (db.query(QStringLiteral("SELECT ID FROM BigClass WHERE ID = ? LIMIT 1"), {bigClass}).isEmpty())
        return std::nullopt;
    db.execute(QStringLiteral("INSERT INTO SmallClass (Name, BigClass, Sort) VALUES (?, ?, ?)"),
               {name, bigClass, sort});
    const qint64 id = db.lastInsertId();
    transaction.commit();
    return id;
}

DeleteOutcome deleteClass(Database& db, Kind kind, qint64 id, qint64 bigClass,
                          const std::function<void(qint64 done, qint64 total)>& progress) {
    Transaction transaction(db);
    // Asked again under the write lock: another copy may have drawn one of them since the question.
    if (hasDrawnSuppliers(db, kind, id))
        return DeleteOutcome::Drawn;
    const RecordSet suppliers = db.query(QStringLiteral("SELECT ID FROM Supplier WHERE ") +
                                             supplierColumn(kind) + QStringLiteral(" = ?"),
                                         {id});
    // Suppliers are deleted one at a time so that `progress` can report each; three suppliers
    // report (1,3), (2,3), (3,3). `progress` must hold a callable.
    for (qint64 row = 0; row < suppliers.rowCount(); ++row) {
        db.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = ?"),
                   {suppliers.value(row, QStringLiteral("ID"))});
        progress(row + 1, suppliers.rowCount());
    }
    // A small class is deleted only when it sits under the given `bigClass`, while deleting a big
    // class also deletes every SmallClass row under it.
    if (kind == Kind::Small) {
        db.execute(QStringLiteral("DELETE FROM SmallClass WHERE ID = ? AND BigClass = ?"), {id, bigClass});
    } else {
        db.execute(QStringLiteral("DELETE FROM BigClass WHERE ID = ?"), {id});
        db.execute(QStringLiteral("DELETE FROM SmallClass WHERE BigClass = ?"), {id});
    }
    transaction.commit();
    return DeleteOutcome::Deleted;
}

} // namespace ClassStore
