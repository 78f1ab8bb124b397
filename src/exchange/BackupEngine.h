#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Copies of the data file: the automatic backup that runs once per login, and
// the copy routine it shares with the manual backup. The connection is closed
// for the copy and opened again afterwards.
namespace BackupEngine {

// "<folder>YYYY-MM-DD HH_MM_SS[V2.00].KVB"
QString automaticTarget(const QString& folder, const QDateTime& moment);
// Due when no start date is stored, or when at least `days` days have passed since it.
bool isDue(const QString& fromDate, const QString& days, const QDate& today);

// Copies the data file when automatic backup is on and due.
void autoBackup();

// Copies the data file to `target` (a temporary file renamed into place, the
// size checked), logs it and restarts the interval. Throws AppError on failure;
// the connection is open again in every case.
void copyDataFile(const QString& target, bool automatic);

} // namespace BackupEngine
