/*
 * Writes a result-window draft into the data file inside one transaction. save checks the project
 * number, then the drawn suppliers, then inserts or updates the Project row, stores the conditions
 * and the supplier rows, and writes the log entry before committing. Every early return skips the
 * commit, so nothing it wrote is kept. The private helpers take the open Database and rely on
 * running inside that transaction; the unnamed-namespace helpers turn draft fields into bound
 * values. showDetail and storeShowDetail stand apart and act on a publicSet row.
 */
#include "ProjectStore.h"

#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"
#include "OperationLog.h"

#include <QVariantList>

namespace {

// Gives the values for P_Field1 to P_Field12 in order, each trimmed and then cut to kFieldLength
// characters, so a 60-character entry keeps its first 50.
QVariantList fieldValues(const ProjectStore::Draft& draft) {
    QVariantList values;
    for (const QString& field : draft.fields)
        values << field.trimmed().left(ProjectStore::kFieldLength);
    return values;
}

// With no evaluation time it binds an empty QVariant instead of a time text.
QVariant evaluationValue(const ProjectStore::Draft& draft) {
    return draft.evaluationTime ? QVariant(dateTimeText(*draft.evaluationTime)) : QVariant();
}

// The old number is cleaned the way number is, so an old number " ab-1 " against the number "AB-1"
// is no renumbering.
bool renumbers(const ProjectStore::Draft& draft) {
    return draft.number != draft.oldNumber.trimmed().toUpper();
}

} // namespace

ProjectStore::Outcome ProjectStore::save(Database& db, const Draft& draft, const QDateTime& now,
                                         const QString& userName, QList<SupplierIssue>* issues) {
    // The write lock is taken at the start, so the number and the suppliers checked
    // here are still as found when the rows go in, whatever another copy of the program does.
    Transaction transaction(db);
    // An edit of a project draws nothing, so the conditions' room check, the supplier check and
    // the supplier rows are all skipped for ModifyProject.
    const bool drawsSuppliers = draft.mode != DrawMode::ModifyProject;
    // The conditions' texts grow with what was typed into the draw window: a draw whose
    // texts the data file's gate would refuse is not stored.
    QString conditionQuery;
    QString conditionText;
    if (drawsSuppliers) {
        // The texts are built and checked for room before any query runs, so a refusal comes
        // before the number or the suppliers are read.
        conditionQuery = draft.conditions.storedQuery();
        conditionText = draft.conditions.storedText();
        DataFileRoom::makeTextRoomSure(QStringLiteral("rndCondition"), QStringLiteral("SQL"), conditionQuery);
        DataFileRoom::makeTextRoomSure(QStringLiteral("rndCondition"), QStringLiteral("TXT"), conditionText);
    }
    // The number is checked before the suppliers, so a draft with both problems gets
    // DuplicateNumber and `issues` is left untouched.
    if (numberTaken(db, draft))
        return Outcome::DuplicateNumber;
    if (drawsSuppliers) {
        const QList<SupplierIssue> found = supplierIssues(db, draft);
        if (!found.isEmpty()) {
            // `issues` may be null; the outcome alone still tells the caller that the draw must be
            // repeated.
            if (issues)
                *issues = found;
            return Outcome::SuppliersChanged;
        }
    }
    // A new draw inserts its project. A supplementary draw or an edit updates the existing row,
    // and a ProjectGone or ProjectArchived from updateProject returns before any supplier row is
    // written.
    if (draft.mode == DrawMode::New) {
        insertProject(db, draft, now, userName);
    } else if (const Outcome updated = updateProject(db, draft); updated != Outcome::Saved) {
        return updated;
    }
    // Supplier rows carry draft.number. After a renumbering this is the new number, which
    // updateProject has already moved the older P_S rows to.
    if (drawsSuppliers)
        insertDrawnSuppliers(db, draft, now, conditionQuery, conditionText);
    // The log entry is written in the same transaction, so it exists only when the project's rows
    // are committed too.
    writeLogEntry(db, logText(draft), LogMessage, userName, now);
    transaction.commit();
    return Outcome::Saved;
}

// Each text has a prefix for the mode, then the title, then the number in parentheses; New leaves
// the switch and takes the text after it.
QString ProjectStore::logText(const Draft& draft) {
    switch (draft.mode) {
    case DrawMode::Supplementary:
        return QStringLiteral("补抽供应商 ") + draft.title + QStringLiteral("(") + draft.number +
               QStringLiteral(")");
    case DrawMode::ModifyProject:
        return QStringLiteral("修改项目信息 ") + draft.title + QStringLiteral(" - (") + draft.number +
               QStringLiteral(")");
    case DrawMode::New:
        break;
    }
    return QStringLiteral("随机抽签") + draft.title + QStringLiteral("(") + draft.number +
           QStringLiteral(")");
}

bool ProjectStore::showDetail(Database& db) {
    // Any nonzero P_ShowDetail counts as shown.
    const RecordSet settings = db.query(QStringLiteral("SELECT P_ShowDetail FROM publicSet LIMIT 1"));
    return !settings.isEmpty() && settings.integer(0, QStringLiteral("P_ShowDetail")) != 0;
}

void ProjectStore::storeShowDetail(Database& db, bool open) {
    // With an empty publicSet the subquery yields NULL, no row matches, and the choice is not
    // kept.
    db.execute(
        QStringLiteral("UPDATE publicSet SET P_ShowDetail = ? WHERE ID = (SELECT ID FROM publicSet LIMIT 1)"),
        {open ? 1 : 0});
}

// A new number must match no row at all. An edit or a supplementary draw that keeps its number
// never clashes; one that renumbers clashes only with a row other than the one carrying its old
// number.
bool ProjectStore::numberTaken(Database& db, const Draft& draft) {
    if (draft.mode == DrawMode::New)
        return !db.query(QStringLiteral("SELECT prjNo FROM Project WHERE prjNo = ? LIMIT 1"), {draft.number})
                    .isEmpty();
    if (!renumbers(draft))
        return false;
    return !db.query(QStringLiteral("SELECT prjNo FROM Project WHERE prjNo = ? AND prjNo <> ? LIMIT 1"),
                     {draft.number, draft.oldNumber.trimmed().toUpper()})
                .isEmpty();
}

void ProjectStore::insertProject(Database& db, const Draft& draft, const QDateTime& now,
                                 const QString& userName) {
    // The values follow the column list: number, title, place, evaluation time, the twelve fields,
    // rndTime and userName, 18 in all for the 18 placeholders.
    QVariantList values{draft.number, draft.title, draft.place, evaluationValue(draft)};
    values << fieldValues(draft) << dateTimeText(now) << userName;
    // Room for one more Project row is made sure before the insert is tried.
    DataFileRoom::makeRoomSure(db, QStringLiteral("Project"));
    db.execute(
        QStringLiteral("INSERT INTO Project (prjNo, Name, Address, pbTime, P_Field1, P_Field2, P_Field3, "
                       "P_Field4, P_Field5, P_Field6, P_Field7, P_Field8, P_Field9, P_Field10, P_Field11, "
                       "P_Field12, rndTime, userName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)"),
        values);
}

ProjectStore::Outcome ProjectStore::updateProject(Database& db, const Draft& draft) {
    // Read inside the transaction: another copy may have archived the project
    // since the window was opened.
    const RecordSet found = db.query(
        QStringLiteral("SELECT prjNo, Confirm FROM Project WHERE prjNo = ? LIMIT 1"), {draft.oldNumber});
    // A project that is gone or whose Confirm is nonzero stops the save before anything is
    // updated.
    if (found.isEmpty())
        return Outcome::ProjectGone;
    if (found.integer(0, QStringLiteral("Confirm")) != 0)
        return Outcome::ProjectArchived;
    // The number as stored, not the draft's old one, goes into the WHERE clause and into the P_S
    // move, so both hit the row just found.
    const QString stored = found.text(0, QStringLiteral("prjNo"));
    const bool renumber = renumbers(draft);
    // Without a renumbering prjNo is set to its own stored value, so one statement serves both
    // cases.
    QVariantList values{renumber ? draft.number : stored, draft.title, draft.place, evaluationValue(draft)};
    // This makes 16 SET values plus the stored number for WHERE, 17 bindings in all.
    values << fieldValues(draft) << stored;
    db.execute(
        QStringLiteral("UPDATE Project SET prjNo = ?, Name = ?, Address = ?, pbTime = ?, P_Field1 = ?, "
                       "P_Field2 = ?, P_Field3 = ?, P_Field4 = ?, P_Field5 = ?, P_Field6 = ?, P_Field7 = ?, "
                       "P_Field8 = ?, P_Field9 = ?, P_Field10 = ?, P_Field11 = ?, P_Field12 = ? "
                       "WHERE prjNo = ?"),
        values);
    // The drawn suppliers follow the project; its conditions are linked by ID and stay.
    if (renumber)
        db.execute(QStringLiteral("UPDATE P_S SET Project = ? WHERE Project = ?"), {draft.number, stored});
    return Outcome::Saved;
}

// Suppliers are checked in draft order, and each gets at most one issue, the first that applies of
// Removed, Paused and AlreadyInProject. Only a supplementary draw of an enabled supplier costs a
// second lookup, against the project's P_S rows.
QList<ProjectStore::SupplierIssue> ProjectStore::supplierIssues(Database& db, const Draft& draft) {
    QList<SupplierIssue> issues;
    for (const qint64 supplier : draft.suppliers) {
        const RecordSet found =
            db.query(QStringLiteral("SELECT Enabled FROM Supplier WHERE ID = ? LIMIT 1"), {supplier});
        if (found.isEmpty())
            issues.append({supplier, SupplierProblem::Removed});
        else if (found.integer(0, QStringLiteral("Enabled")) == 0)
            issues.append({supplier, SupplierProblem::Paused});
        else if (draft.mode == DrawMode::Supplementary &&
                 !db.query(QStringLiteral("SELECT ID FROM P_S WHERE Project = ? AND Supplier = ? LIMIT 1"),
                           {draft.oldNumber.trimmed(), supplier})
                      .isEmpty())
            issues.append({supplier, SupplierProblem::AlreadyInProject});
    }
    return issues;
}

void ProjectStore::insertDrawnSuppliers(Database& db, const Draft& draft, const QDateTime& now,
                                        const QString& conditionQuery, const QString& conditionText) {
    // Room for the one condition row and for one P_S row per supplier is made sure before the
    // first insert.
    DataFileRoom::makeRoomSure(db, QStringLiteral("rndCondition"));
    DataFileRoom::makeRoomSure(db, QStringLiteral("P_S"), draft.suppliers.size());
    db.execute(QStringLiteral("INSERT INTO rndCondition (SQL, TXT) VALUES (?, ?)"),
               {conditionQuery, conditionText});
    // This ID, taken right after the insert, links every supplier row of this draw to the single
    // rndCondition row.
    const qint64 condition = db.lastInsertId();
    // Every row of a supplementary draw carries the same time; a first draw leaves it empty.
    const QVariant drawTime =
        draft.mode == DrawMode::Supplementary ? QVariant(dateTimeText(now)) : QVariant();
    // A draft with three suppliers inserts three P_S rows in draw order, all with the same
    // condition ID and draw time.
    for (const qint64 supplier : draft.suppliers)
        db.execute(QStringLiteral(
                       "INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime) VALUES (?, ?, ?, ?)"),
                   {draft.number, supplier, condition, drawTime});
}
