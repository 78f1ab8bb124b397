#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The big and small classes of the category tree in the data file. A change that
// depends on another row reads it inside its own transaction, so that what
// another copy of the program did meanwhile decides the outcome.
namespace ClassStore {

enum class Kind { Big, Small };

struct ClassRow {
    qint64 id = 0;
    QString name;
    qint64 sort = 0;
    qint64 bigClass = 0; // a small class's big class; 0 for a big class
};

// The classes in the tree's order: by Sort, then by ID.
QList<ClassRow> classesInTreeOrder(Database& db, Kind kind);
// The big classes by ID.
QList<ClassRow> bigClassesById(Database& db);
// The small classes of `bigClass` by ID.
QList<ClassRow> smallClassesById(Database& db, qint64 bigClass);

// The Sort a new class of the kind is offered: one past the largest (1 when there is none).
int nextSort(Database& db, Kind kind);

// Gives the class a new name and Sort.
void renameClass(Database& db, Kind kind, qint64 id, const QString& name, int sort);

// Whether the big class and the small class are there; 0 stands for no class and
// needs no row. Read inside the caller's transaction, since another copy of the
// program may delete a class meanwhile.
bool classesExist(Database& db, qint64 bigClass, qint64 smallClass);

// Whether a supplier of the class was drawn for a project; a big class counts
// the suppliers of its small classes too.
bool hasDrawnSuppliers(Database& db, Kind kind, qint64 id);

// The new class's ID.
qint64 addBigClass(Database& db, const QString& name, int sort);
// The new class's ID, or none when the big class is no longer there.
std::optional<qint64> addSmallClass(Database& db, const QString& name, qint64 bigClass, int sort);

enum class DeleteOutcome { Deleted, Drawn };
// Deletes the class with its suppliers (and a big class's small classes), all or
// nothing; nothing when one of its suppliers was drawn. `progress` is told the
// number of suppliers deleted so far and their total after each one. A small
// class is deleted only under `bigClass`.
DeleteOutcome deleteClass(Database& db, Kind kind, qint64 id, qint64 bigClass,
                          const std::function<void(qint64 done, qint64 total)>& progress);

} // namespace ClassStore
