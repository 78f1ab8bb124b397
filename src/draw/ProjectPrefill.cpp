#include "ProjectPrefill.h"

#include "AppState.h"

namespace ProjectPrefill {

RecordSet readProject(const QString& prjNo) {
    return dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = ? LIMIT 1"), {prjNo});
}

bool isArchived(const RecordSet& project) {
    return !project.isEmpty() && project.integer(0, QStringLiteral("Confirm")) != 0;
}

} // namespace ProjectPrefill
