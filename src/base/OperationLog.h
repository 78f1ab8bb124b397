#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class Database;
class Session;

// Log types of the operation log.
enum LogType { LogMessage = 1, LogWarning = 2, LogError = 3 };

// Appends one entry to the operation log on `db` under `userName`. A blank text
// writes nothing. Never fails its caller: the first entry of a run that cannot be
// written (the log at its bound, a busy or full disk) is told to the report below.
void writeLog(Database& db, const QString& userName, const QString& text, int type);
// The same on the session's connection under its user.
void writeLog(const Session& session, const QString& text, int type);

// Appends the entry of a change inside the change's own transaction on `db`, so
// that the change and its entry are stored together or not at all: a failure
// throws AppError. A blank text writes nothing.
void writeLogEntry(Database& db, const QString& text, int type, const QString& userName,
                   const QDateTime& moment);

// Told once per run of the first log entry that could not be written, with the text
// the office reads (why, and that later failures are not told again). Called on the
// writer's thread; set by the windows' setup.
using UnwrittenLogReport = std::function<void(const QString& message)>;
void setUnwrittenLogReport(UnwrittenLogReport report);
// Tells the next entry that cannot be written again, as at a new run (for tests).
void reportNextUnwrittenLog();
