/*
 * Tells which engine failures an AppError carries: each test first matches the error's source,
 * then negates its number and keeps the low byte, which is the primary result code.
 */
#include "EngineError.h"

#include "AppError.h"

#include <sqlite3.h>

namespace EngineError {

QString source() {
    return QStringLiteral("SQLCipher");
}

bool reportsDamage(const AppError& error) {
    // Extended codes keep the primary code in their low byte.
    const qint64 code = -error.number() & 0xff;
    return error.source() == source() && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
}

bool findsFileUnsound(const AppError& error) {
    if (error.source() != source() || error.number() >= 0)
        return false;
    // An extended code such as 267 (SQLITE_CORRUPT_VTAB) masks to 11 (SQLITE_CORRUPT), so it
    // counts as unsound here.
    switch (int(-error.number() & 0xff)) {
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CONSTRAINT:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
    case SQLITE_SCHEMA:
        return true;
    default:
        return false;
    }
}

bool readsNoDatabase(const AppError& error) {
    return error.source() == source() && (-error.number() & 0xff) == SQLITE_NOTADB;
}

} // namespace EngineError
