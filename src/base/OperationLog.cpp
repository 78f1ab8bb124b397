#include "OperationLog.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Database.h"
#include "DateTimeText.h"

void writeLogEntry(Database& db, const QString& text, int type, const QString& userName,
                   const QDateTime& moment) {
    const QString event = text.trimmed();
    if (event.isEmpty())
        return;
    db.execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
               {dateTimeText(moment), userName, type, event});
}

void writeLog(const QString& text, int type) {
    writeLog(*dbConn, text, type);
}

void writeLog(Database& db, const QString& text, int type) {
    try {
        writeLogEntry(db, text, type, currUserName, currentDateTime());
    } catch (const AppError&) {
        // The log is best effort: a closed or read-only data file must not stop the caller.
    }
}
