#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The suppliers that the main window's commands handle by a list of IDs: the
// internal clipboard's names, pasting copies into a class, deleting. Each change
// checks the rows it depends on inside its own transaction.
namespace SupplierBatchStore {

struct NamedSupplier {
    qint64 id = 0;
    QString name;
};
// The suppliers of `ids` that are still there, in the order of `ids`.
QList<NamedSupplier> names(Database& db, const QList<qint64>& ids);

// Pastes a copy of each supplier of `ids` into the class, all or nothing; a
// copy has the supplier's own data, the class given, no counts and is enabled.
// A supplier that is gone copies nothing. False (and nothing pasted) when the
// big or small class is no longer there; 0 stands for no class.
bool pasteCopies(Database& db, const QList<qint64>& ids, qint64 bigClass, qint64 smallClass);

// Deletes the suppliers of `ids` that were never drawn for a project, all in one
// transaction; the names of those that were drawn are returned and they stay.
// A supplier that is already gone is passed over.
QStringList deleteUndrawn(Database& db, const QList<qint64>& ids);

} // namespace SupplierBatchStore
