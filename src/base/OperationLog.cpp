#include "OperationLog.h"

#include "AppError.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"
#include "Session.h"

#include <atomic>

namespace {

UnwrittenLogReport& unwrittenLogReport() {
    static UnwrittenLogReport report;
    return report;
}

std::atomic<bool> unwrittenLogTold{false};

// An entry written after the connection closed (at the end, in a restore's change of
// files) is no loss the office could act on.
bool connectionClosed(const Database& db) {
    return !db.isOpen();
}

void tellUnwritten(const AppError& error) {
    const QString message =
        (DataFileRoom::isRefusal(error) ? QStringLiteral("操作日志已达上限，无法再记录。\n")
                                        : QStringLiteral("操作日志无法记录。\n")) +
        error.description() + QStringLiteral("\n本次运行中以后的操作可能不会记入日志，不再另行提示。");
    qWarning("%s", qPrintable(message));
    if (unwrittenLogTold.exchange(true))
        return;
    if (const UnwrittenLogReport& report = unwrittenLogReport())
        report(message);
}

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
    } catch (const AppError& error) {
        // The caller's own work goes on; the office is told the log stopped.
        if (!connectionClosed(db))
            tellUnwritten(error);
    }
}

void writeLog(const Session& session, const QString& text, int type) {
    if (session.connected())
        writeLog(session.db(), session.userName(), text, type);
}

void setUnwrittenLogReport(UnwrittenLogReport report) {
    unwrittenLogReport() = std::move(report);
}

void reportNextUnwrittenLog() {
    unwrittenLogTold = false;
}
