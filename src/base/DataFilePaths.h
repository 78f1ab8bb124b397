#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Where the data file and the files around it live in Support/, and what makes
// a file one of the program's data files.

// Sets appPath to the program folder.
void setAppPath();

QString dataFilePath();        // Support/Kelvaro.Dll
QString replacementFilePath(); // Support/Kelvaro_New.Dll
QString newMarkerPath();       // Support/New.TXT
// The path recorded in Support/New.TXT: its quoted record, or the text up to
// the first comma or line end; empty when the file is missing or holds none.
QString readNewMarker();

// Where a replaced data file is moved: the home folder, "Kelvaro", the date and time, ".KVB".
QString movedDataFilePath(const QString& homeFolder, const QDateTime& moment);

// Throws AppError (the damaged-file text) unless `db` holds every table of a data
// file; `thorough` also requires the one publicSet row and a passing integrity check.
void checkDataFileContents(const Database& db, bool thorough);
// Every table of a data file and the one publicSet row, without SQLite's own check of
// the file: for a copy whose pages are checked otherwise.
void checkDataFileTables(const Database& db);
// Throws the AppError of a file that is damaged or no data file of the program, `what` saying why.
[[noreturn]] void throwDamagedDataFile(const QString& what);
