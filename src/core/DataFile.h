#pragma once

#include "DataFilePaths.h"

#include <QString>

class QTimer;

enum class DataFileResult { Opened, Missing, Failed };

// Makes dbConn a new connection on the data file.
// Mode 1 (start-up) first takes over a replacement file Support/Kelvaro_New.Dll;
// mode 2 (after a backup copy) reopens the same file. A missing data file is
// reported and ends the program; an open error is reported with its
// description and leaves dbConn closed (mode 2 then ends the program, as
// nothing could be saved any more). `splashTimer` is held while boxes are open.
DataFileResult openDataFile(int mode, QTimer* splashTimer = nullptr);
