#pragma once

#include <QDateTime>
#include <QString>

// The read-me record appended beside every backup copy, so that whoever finds
// the folder knows what the copies are and leaves them alone.
namespace BackupReadMe {

// The read-me file in the folder of `copy`.
QString pathBeside(const QString& copy);
// The banner for a copy made at `moment`; it holds line breaks but never a double quote.
QString banner(const QString& copy, bool automatic, const QDateTime& moment);
// Appends the quoted banner and CR LF to the read-me file, in UTF-8, creating the
// file when it is missing. False when it could not be written.
bool append(const QString& copy, bool automatic, const QDateTime& moment);

} // namespace BackupReadMe
