#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary file renamed into place, so that a
// failed write leaves the previous file as it was. On failure throws AppError
// whose description is `failureText` with %1 the path and %2 the reason.
void writeFileAtomically(const QString& path, const QByteArray& bytes, const QString& failureText,
                         const QString& source, qint64 number);
