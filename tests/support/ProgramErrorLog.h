#pragma once

#include "ErrorReport.h"
#include "OperationLog.h"
#include "ProgramState.h"
#include "Session.h"

// Windows tested without a main window: the errors they report are logged as the
// program's main window logs them, on the program's connection under its user.
inline void logReportedErrorsOnTheProgramSession() {
    static const int owner = 0;
    setErrorLog(&owner, [](const QString& report) { writeLog(programSession(), report, LogError); });
}
