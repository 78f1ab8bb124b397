#include "ChangesRefused.h"

#include "AppError.h"
#include "Database.h"

ChangesRefused::ChangesRefused(Database& db)
    : m_db(db) {
    m_db.query(QStringLiteral("PRAGMA query_only = 1"));
}

ChangesRefused::~ChangesRefused() {
    try {
        m_db.query(QStringLiteral("PRAGMA query_only = 0"));
    } catch (const AppError&) {
        // The connection is closed and opened anew after every restore.
    }
}
