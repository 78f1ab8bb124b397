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

} // namespace EngineError
