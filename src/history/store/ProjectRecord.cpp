/*
 * Reads one project row by its trimmed number into a ProjectRecord, copying the stored texts and
 * treating any non-zero Confirm as archived.
 */
#include "ProjectRecord.h"

#include "Database.h"

std::optional<ProjectRecord> ProjectRecord::read(Database& db, const QString& prjNo) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT prjNo, Name, Address, pbTime, userName, rndTime, Confirm FROM Project "
                       "WHERE prjNo = ? LIMIT 1"),
        {prjNo.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    ProjectRecord record;
    record.prjNo = rows.text(0, QStringLiteral("prjNo"));
    record.name = rows.text(0, QStringLiteral("Name"));
    record.address = rows.text(0, QStringLiteral("Address"));
    record.pbTime = rows.text(0, QStringLiteral("pbTime"));
    record.userName = rows.text(0, QStringLiteral("userName"));
    record.rndTime = rows.text(0, QStringLiteral("rndTime"));
    record.archived = rows.integer(0, QStringLiteral("Confirm")) != 0;
    return record;
}
