#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class AppError;

// The one way in for a whole data file from outside (a backup to restore, a
// replacement file taken over at the start): a copy of it, staged beside the data
// file, is taken only in the form the program itself writes, before it takes the
// data file's place. Run off the window's thread; no windows here.
namespace DataFileGate {

// How far the check has come, in thousandths.
using Progress = std::function<void(int permille)>;

// Proves the staged copy at `staged`, opened with the keys of the install whose
// Support folder is `supportFolder`, and puts it in the program's form:
// - the cipher format is the program's (as every opening states it);
// - its journal mode is the program's: a file in WAL mode (its WAL staged beside it
//   with `stageWal`) is converted, its newest rows folded into the file;
// - UTF-8 text, the program's page size, no auto-vacuum, its pages filling the file;
// - SQLite's full integrity check (every page read and authenticated, every index
//   compared with its table, every NOT NULL column read);
// - every table, the one settings row and nothing but the program's schema;
// - each table's rows within DataFileBounds::mostRows;
// - every value stored as the program stores it: whole numbers in number columns,
//   IDs and numbers in the program's range, texts in valid UTF-8 and within the
//   longest the program writes in that column.
// Throws AppError naming the first thing found ("供应商名称超过60个字（第 3 行）"). A file
// the engine cannot read as a database (a damaged page, a damaged schema, a row that
// breaks its table's rule, a first page that no key of the install reads) is refused
// as damaged, in one text of the program's (isDamaged); the engine's own text is
// only in the error's detail, for the log.
void admit(const QString& staged, const QString& supportFolder, const Progress& progress = {});
// Whether `error`, thrown by admit, refuses the file as damaged.
bool isDamaged(const AppError& error);

// What the gate says of the file at `path` (a backup just copied, before it is called
// made): empty when a restore would take it, else the restore's refusal. The file is
// checked in place, as admit checks a staged copy.
QString refusalOf(const QString& path, const QString& supportFolder, const Progress& progress = {});

// The files SQLite may keep beside `path`: its journal, WAL and shared memory.
QStringList companions(const QString& path);
// Copies the WAL of `source` beside `staged`, when it has one: its committed rows
// belong to the file. False with the reason when the copy fails.
bool stageWal(const QString& source, const QString& staged, QString* reason);
// Removes the companions of `path` that nothing uses any more.
void removeCompanions(const QString& path);

} // namespace DataFileGate
