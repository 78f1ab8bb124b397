#pragma once

#include "DataFilePaths.h"
#include "DataFileRekey.h"
#include "DataFileTakeOver.h"

#include <QString>
#include <functional>
#include <memory>

class Database;
class QTimer;

enum class DataFileResult { Opened, Missing, Failed };

using TakeOverProgress = DataFileTakeOver::Progress;

// Puts a new connection on the data file into `connection`, the program's slot.
// Mode 1 (start-up) first takes over a replacement file Support/Kelvaro_New.Dll;
// mode 2 (after a backup copy) reopens the same file. A missing data file is
// reported and ends the program; an open error is reported with its
// description and leaves the new connection closed (mode 2 then ends the program, as
// nothing could be saved any more). `splashTimer` is held while boxes are open.
// When the data file is given the install's key first (mode 1), that runs while
// the windows go on painting, and `rekeyProgress` is told how far it has come.
DataFileResult openDataFile(std::unique_ptr<Database>& connection, int mode, QTimer* splashTimer = nullptr,
                            const DataFileRekey::Progress& rekeyProgress = {},
                            const TakeOverProgress& takeOverProgress = {});
