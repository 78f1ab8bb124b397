#include "OperationLog.h"

#include "AppError.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"
#include "Session.h"

namespace {

// A text cut to the column's bound, never inside a surrogate pair: an error report
// or a typed name may run longer than the log keeps.
QString withinBound(const QString& text, const QString& column) {
    const int most = DataFileBounds::mostText(QStringLiteral("Log"), column).most;
    if (text.size() <= most)
        return text;
    const int cut = text.at(most - 1).isHighSurrogate() ? most - 1 : most;
    return text.left(cut);
}

} // namespace

void writeLogEntry(Database& db, const QString& text, int type, const QString& userName,
                   const QDateTime& moment) {
    const QString event = text.trimmed();
    if (event.isEmpty())
        return;
    DataFileRoom::makeRoomSure(db, QStringLiteral("Log"));
    db.execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
               {dateTimeText(moment), withinBound(userName, QStringLiteral("userName")), type,
                withinBound(event, QStringLiteral("Event"))});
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
