#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class Database;

// Appends the suppliers of a filled import template to the register. The
// rows stream from the workbook through the supplier editor's checks into one
// transaction, which commits only when no row had a problem; existing
// suppliers are never changed. Only what the check of duplicates needs is
// held, so memory stays bounded whatever the file's size.
namespace SupplierImport {

struct Outcome {
    bool imported = false; // the rows were appended
    qint64 count = 0;      // how many suppliers were appended
    // What stopped the import, one line each, by row number where a row is at fault.
    QStringList problems;
    bool stopped = false; // the caller stopped the import; nothing was written
};

// The user who imports: the level decides whether the import is allowed, the
// name signs its entry in the operation log.
struct User {
    QString name;
    int level = 0;
};

// Called now and then with the share of the work done, 0 to 100.
using Progress = std::function<void(int percent)>;

// Imports the first worksheet of the workbook at `path` for `user`, who may be
// refused. A file that cannot be read gives one problem saying why. A failure
// of the data file, or memory running out, is thrown as AppError after the
// transaction was rolled back.
Outcome importSuppliers(Database& db, const QString& path, const User& user, const Progress& progress = {});

// The same, written through a connection of its own on a thread of its own while the
// workbook is read and its rows checked on another, and this thread handles its events
// (the user's input too), so that the windows stay painted and usable and this thread
// never waits for the data file. Setting `stop` (from an event) ends the import within a
// row: the reading stops, the transaction is rolled back and the outcome says `stopped`;
// a stop set before the rows are all in and this thread is back from any question it
// asked meanwhile is honoured. `progress` is told on this thread. Inside a transaction of
// the caller's, the import runs as importSuppliers() does, on the caller's connection.
Outcome importSuppliersWhileEventsRun(Database& db, const QString& path, const User& user,
                                      const Progress& progress, const std::atomic<bool>& stop);

// The most suppliers one import takes; a larger file is refused as soon as it shows.
constexpr qint64 maxSuppliers = 100'000;
// The most characters of one import's values together, which bounds what an
// import adds to the data file however often the file repeats a text.
constexpr qint64 maxCharacters = 50'000'000;
// The most problems listed, about a screenful; the rest are counted in one closing line.
constexpr int maxListedProblems = 40;

} // namespace SupplierImport
