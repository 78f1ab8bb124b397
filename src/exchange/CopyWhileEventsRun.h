#pragma once

#include "BackupEngine.h"

class QProgressBar;

// Runs a backup's long part (the copy, its flush, check and renaming) on a thread of
// its own while the window's thread handles its events (painting and timers, no user
// input), so that the windows never stall on a large data file. The thread runs at
// the window's priority: the user waits for it. `bar`, when given, shows how far the
// copy has come and is hidden again at the end.
BackupEngine::CopyRunner copyWhileEventsRun(QProgressBar* bar);
