#include "OperationLog.h"

#include "AppError.h"
#include "Clock.h"
#include "Database.h"
#include "DateTimeText.h"
#include "Session.h"

void writeLogEntry(Database& db, const QString& text, int type, const QString& userName,
                   const QDateTime& moment) {
    const QString event = text.trimmed();
    if (event.isEmpty())
        return;
    db.execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
               {dateTimeText(moment), userName, type, event});
}

void writeLog(Database& db, const QString& userName, const QString& text, int type) {
    try {
        writeLogEntry(db, text, type, userName, currentDateTime());
    } catch (const AppError&) {
        // The log is best effort: a closed or read-only data file must not stop the caller.
    }
}

void writeLog(const Session& session, const QString& text, int type) {
    if (session.connected())
        writeLog(session.db(), session.userName(), text, type);
}
