#pragma once

#include <QDateTime>
#include <QString>

class Database;
class Session;

// Log types of the operation log.
enum LogType { LogMessage = 1, LogWarning = 2, LogError = 3 };

// Appends one entry to the operation log on `db` under `userName`. A blank text
// writes nothing. Never fails its caller: a log that cannot be written is passed over.
void writeLog(Database& db, const QString& userName, const QString& text, int type);
// The same on the session's connection under its user.
void writeLog(const Session& session, const QString& text, int type);

// Appends the entry of a change inside the change's own transaction on `db`, so
// that the change and its entry are stored together or not at all: a failure
// throws AppError. A blank text writes nothing.
void writeLogEntry(Database& db, const QString& text, int type, const QString& userName,
                   const QDateTime& moment);
