/*
 * Reads a project's Project row by its number and tells from that row's Confirm column whether the
 * project is archived.
 */
#include "ProjectPrefill.h"

#include "Database.h"

namespace ProjectPrefill {

RecordSet readProject(Database& db, const QString& prjNo) {
    return db.query(QStringLiteral("SELECT * FROM Project WHERE prjNo = ? LIMIT 1"), {prjNo});
}

bool isArchived(const RecordSet& project) {
    return !project.isEmpty() && project.integer(0, QStringLiteral("Confirm")) != 0;
}

} // namespace ProjectPrefill
