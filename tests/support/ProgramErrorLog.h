#pragma once

#include "ErrorReport.h"
#include "OperationLog.h"
#include "Session.h"
#include "TestDataFile.h"

// Windows tested without a main window: the errors they report are logged as the
// main window logs them, on the session it is handed - here the session of the
// test's own data file, the one under way when the error is reported.
inline void logReportedErrorsOnTheTestSession() {
    static const int owner = 0;
    setErrorLog(&owner,
                [](const QString& report) { writeLog(TestDataFile::current().session(), report, LogError); });
}
