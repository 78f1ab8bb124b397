/*
 * Reads and changes the big and small supplier classes in the BigClass and SmallClass tables. Kind
 * picks the table and the matching Supplier column, and classRows turns each query result into
 * ClassRow values. Additions call DataFileRoom::makeRoomSure before inserting. Adding a small
 * class and deleting a class run inside a Transaction, so their checks and writes happen together.
 */
#include "ClassStore.h"

#include "DataFileRoom.h"
#include "Database.h"

namespace ClassStore {

namespace {

QString supplierColumn(Kind kind) {
    return kind == Kind::Big ? QStringLiteral("bigClass") : QStringLiteral("smallClass");
}

QString classTable(Kind kind) {
    return kind == Kind::Big ? QStringLiteral("BigClass") : QStringLiteral("SmallClass");
}

// Values go in the order ID, name, sort, big class; e.g. bigClassesById selects only ID and Name,
// so sort and big class are 0.
QList<ClassRow> classRows(const RecordSet& rows) {
    QList<ClassRow> classes;
    classes.reserve(rows.rowCount());
    // The lists by ID read neither Sort nor BigClass.
    const bool sorted = rows.hasColumn(QStringLiteral("Sort"));
    const bool small = rows.hasColumn(QStringLiteral("BigClass"));
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        classes.append({rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")),
                        sorted ? rows.integer(row, QStringLiteral("Sort")) : 0,
                        small ? rows.integer(row, QStringLiteral("BigClass")) : 0});
    return classes;
}

} // namespace

// Sort orders the rows and ID breaks ties between equal sorts.
QList<ClassRow> classesInTreeOrder(Database& db, Kind kind) {
    return classRows(db.query(
        kind == Kind::Big ? QStringLiteral("SELECT ID, Name, Sort FROM BigClass ORDER BY Sort ASC, ID ASC")
                          : QStringLiteral("SELECT ID, Name, Sort, BigClass FROM SmallClass "
                                           "ORDER BY Sort ASC, ID ASC")));
}

QList<ClassRow> bigClassesById(Database& db) {
    return classRows(db.query(QStringLiteral("SELECT ID, Name FROM BigClass ORDER BY ID")));
}

QList<ClassRow> smallClassesById(Database& db, qint64 bigClass) {
    return classRows(db.query(
        QStringLiteral("SELECT ID, Name FROM SmallClass WHERE BigClass = ? ORDER BY ID"), {bigClass}));
}

int nextSort(Database& db, Kind kind) {
    const RecordSet maximum = db.query(QStringLiteral("SELECT max(Sort) AS m FROM ") + classTable(kind));
    // One past the largest sort, e.g. a table whose highest Sort is 7 gives 8.
    return int(maximum.integer(0, QStringLiteral("m")) + 1);
}

void renameClass(Database& db, Kind kind, qint64 id, const QString& name, int sort) {
    db.execute(QStringLiteral("UPDATE ") + classTable(kind) +
                   QStringLiteral(" SET Name = ?, Sort = ? WHERE ID = ?"),
               {name, sort, id});
}

// Zero stands for no class and skips its check, e.g. (3, 0) is true when big class 3 exists,
// whatever the small classes.
bool classesExist(Database& db, qint64 bigClass, qint64 smallClass) {
    if (bigClass != 0 &&
        db.query(QStringLiteral("SELECT ID FROM BigClass WHERE ID = ? LIMIT 1"), {bigClass}).isEmpty())
        return false;
    return smallClass == 0 ||
           !db.query(QStringLiteral("SELECT ID FROM SmallClass WHERE ID = ? LIMIT 1"), {smallClass})
                .isEmpty();
}

// True when any supplier of the class has its ID in the Supplier column of P_S.
bool hasDrawnSuppliers(Database& db, Kind kind, qint64 id) {
    return !db.query(QStringLiteral("SELECT ID FROM Supplier WHERE ") + supplierColumn(kind) +
                         QStringLiteral(" = ? AND ID IN (SELECT Supplier FROM P_S) LIMIT 1"),
                     {id})
                .isEmpty();
}

qint64 addBigClass(Database& db, const QString& name, int sort) {
    DataFileRoom::makeRoomSure(db, QStringLiteral("BigClass"));
    db.execute(QStringLiteral("INSERT INTO BigClass (Name, Sort) VALUES (?, ?)"), {name, sort});
    return db.lastInsertId();
}

std::optional<qint64> addSmallClass(Database& db, const QString& name, qint64 bigClass, int sort) {
    // Returns nullopt before commit when the big class no longer exists, so nothing is inserted.
    Transaction transaction(db);
    if (db.query(QStringLiteral("SELECT ID FROM BigClass WHERE ID = ? LIMIT 1"), {bigClass}).isEmpty())
        return std::nullopt;
    DataFileRoom::makeRoomSure(db, QStringLiteral("SmallClass"));
    db.execute(QStringLiteral("INSERT INTO SmallClass (Name, BigClass, Sort) VALUES (?, ?, ?)"),
               {name, bigClass, sort});
    const qint64 id = db.lastInsertId();
    transaction.commit();
    return id;
}

DeleteOutcome deleteClass(Database& db, Kind kind, qint64 id, qint64 bigClass,
                          const std::function<void(qint64 done, qint64 total)>& progress) {
    // Each supplier is deleted on its own and reported as (done, total), e.g. 40 suppliers give
    // (1, 40) to (40, 40); then the class goes, and for a big class its small classes too.
    Transaction transaction(db);
    // Asked again under the write lock: another copy may have drawn one of them since the question.
    if (hasDrawnSuppliers(db, kind, id))
        return DeleteOutcome::Drawn;
    const RecordSet suppliers = db.query(QStringLiteral("SELECT ID FROM Supplier WHERE ") +
                                             supplierColumn(kind) + QStringLiteral(" = ?"),
                                         {id});
    for (qint64 row = 0; row < suppliers.rowCount(); ++row) {
        db.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = ?"),
                   {suppliers.value(row, QStringLiteral("ID"))});
        progress(row + 1, suppliers.rowCount());
    }
    if (kind == Kind::Small) {
        // The BigClass condition limits the delete to a small class under the given big class.
        db.execute(QStringLiteral("DELETE FROM SmallClass WHERE ID = ? AND BigClass = ?"), {id, bigClass});
    } else {
        db.execute(QStringLiteral("DELETE FROM BigClass WHERE ID = ?"), {id});
        db.execute(QStringLiteral("DELETE FROM SmallClass WHERE BigClass = ?"), {id});
    }
    transaction.commit();
    return DeleteOutcome::Deleted;
}

} // namespace ClassStore
