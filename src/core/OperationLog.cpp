#include "OperationLog.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "DateTimeText.h"

void writeLog(const QString& text, int type) {
    const QString event = text.trimmed();
    if (event.isEmpty())
        return;
    try {
        dbConn->execute(
            QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
            {dateTimeText(currentDateTime()), currUserName, type, event});
    } catch (const AppError&) {
        // The log is best effort: a closed or read-only data file must not stop the caller.
    }
}
