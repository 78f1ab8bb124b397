#pragma once

#include <QDateTime>
#include <QString>

class Database;
class QTimer;

enum class DataFileResult { Opened, Missing, Failed };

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

// Makes dbConn a new connection on the data file.
// Mode 1 (start-up) first takes over a replacement file Support/Kelvaro_New.Dll;
// mode 2 (after a backup copy) reopens the same file. A missing data file is
// reported and ends the program; an open error is reported with its
// description and leaves dbConn closed (mode 2 then ends the program, as
// nothing could be saved any more). `splashTimer` is held while boxes are open.
DataFileResult openDataFile(int mode, QTimer* splashTimer = nullptr);

// Throws AppError (the damaged-file text) unless `db` holds every table of a data
// file; `thorough` also requires the one publicSet row and a passing integrity check.
void checkDataFileContents(const Database& db, bool thorough);
