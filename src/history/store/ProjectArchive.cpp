/*
 * Archives and removes projects. Each operation opens a transaction, reads the project row inside
 * it through readProject and returns early with an outcome when the row is missing or the state
 * forbids the change. Only the full path writes, logs and commits, so every early return leaves
 * the data file unchanged.
 */
#include "ProjectArchive.h"

#include "Clock.h"
#include "Database.h"
#include "DateTimeText.h"
#include "OperationLog.h"

namespace ProjectArchive {

namespace {

// found stays false when no row matched, and the other fields then stay empty.
struct StoredProject {
    bool found = false;
    bool archived = false;
    QString title;
    QString pbTime;
};

StoredProject readProject(Database& db, const QString& prjNo) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT Name, Confirm, pbTime FROM Project WHERE prjNo = ? LIMIT 1"), {prjNo});
    StoredProject project;
    if (rows.isEmpty())
        return project;
    project.found = true;
    // Any non-zero Confirm counts as archived.
    project.archived = rows.integer(0, QStringLiteral("Confirm")) != 0;
    project.title = rows.text(0, QStringLiteral("Name"));
    project.pbTime = rows.text(0, QStringLiteral("pbTime"));
    return project;
}

QString archiveLogText(const QString& title, const QString& prjNo) {
    return QStringLiteral("项目归档 ") + title + QStringLiteral(" - [") + prjNo + QStringLiteral("]”");
}

QString removalLogText(const QString& title, const QString& prjNo) {
    return QStringLiteral("删除项目 ") + title + QStringLiteral(" - (") + prjNo + QStringLiteral(")");
}

} // namespace

// Text comparison is valid only when both sides have the same layout. That is why a parsable
// stored time is rewritten through dateTimeText first. A stored text that does not parse is
// compared as it stands.
bool evaluationTimeReached(const QString& pbTime, const QDateTime& now) {
    const QString stored = pbTime.trimmed();
    if (stored.isEmpty())
        return true;
    // Both sides as "YYYY-MM-DD HH:MM:SS", where text order is time order.
    const QDateTime parsed = dateTimeFromText(stored);
    const QString evaluation = parsed.isValid() ? dateTimeText(parsed) : stored;
    // The comparison is <=, so a time equal to now to the second passes.
    return evaluation <= dateTimeText(now);
}

Result archive(Database& db, const QString& prjNo, bool applyTimeRule, const QString& userName,
               const QDateTime& now) {
    // The trimmed number is used for every statement and for the log.
    const QString number = prjNo.trimmed();
    Transaction transaction(db);
    Result result;
    const StoredProject project = readProject(db, number);
    if (!project.found)
        return result;
    result.title = project.title;
    if (project.archived) {
        result.outcome = Outcome::AlreadyArchived;
        return result;
    }
    if (applyTimeRule && !evaluationTimeReached(project.pbTime, now)) {
        result.outcome = Outcome::TooEarly;
        return result;
    }
    // The Confirm = 0 guard makes a second archiving change no row, even when another copy of the
    // program archived the project after the read. The counters are then left untouched.
    if (db.execute(QStringLiteral("UPDATE Project SET Confirm = 1 WHERE prjNo = ? AND Confirm = 0"),
                   {number}) != 1) {
        result.outcome = Outcome::AlreadyArchived;
        return result;
    }
    // Every drawn-supplier row counts once, from the first draw or a supplementary one;
    // suppliers removed from the register since have nothing left to count.
    result.countedSuppliers =
        db.execute(QStringLiteral("UPDATE Supplier SET "
                                  "selNum = selNum + (SELECT count(*) FROM P_S WHERE P_S.Project = ?1 "
                                  "AND P_S.Supplier = Supplier.ID), "
                                  "absentNum = absentNum + (SELECT count(*) FROM P_S WHERE P_S.Project = ?1 "
                                  "AND P_S.Supplier = Supplier.ID AND P_S.Confirm = 0) "
                                  "WHERE ID IN (SELECT Supplier FROM P_S WHERE Project = ?1)"),
                   {number});
    // The log entry is written before the commit, so it is stored only together with the change.
    writeLogEntry(db, archiveLogText(project.title, number), LogMessage, userName, now);
    transaction.commit();
    result.outcome = Outcome::Done;
    return result;
}

Result remove(Database& db, const QString& prjNo, bool mayRemoveArchived, const QString& userName) {
    const QString number = prjNo.trimmed();
    Transaction transaction(db);
    Result result;
    const StoredProject project = readProject(db, number);
    if (!project.found)
        return result;
    result.title = project.title;
    if (project.archived && !mayRemoveArchived) {
        result.outcome = Outcome::Archived;
        return result;
    }
    // The conditions are deleted first because their subquery reads the P_S rows that the next
    // statement deletes.
    db.execute(QStringLiteral(
                   "DELETE FROM rndCondition WHERE ID IN (SELECT rndCondition FROM P_S WHERE Project = ?)"),
               {number});
    db.execute(QStringLiteral("DELETE FROM P_S WHERE Project = ?"), {number});
    db.execute(QStringLiteral("DELETE FROM Project WHERE prjNo = ?"), {number});
    // The removal time comes from currentDateTime, not from a time passed in.
    writeLogEntry(db, removalLogText(project.title, number), LogMessage, userName, currentDateTime());
    transaction.commit();
    result.outcome = Outcome::Done;
    return result;
}

} // namespace ProjectArchive
