/*
 * Stores confirmation ticks. It trims the number, then, inside one transaction, checks that the
 * project exists and is not archived, updates each row and commits.
 */
#include "ConfirmationStore.h"

#include "Database.h"

namespace ConfirmationStore {

Outcome store(Database& db, const QString& prjNo, const std::vector<Tick>& ticks) {
    const QString number = prjNo.trimmed();
    Transaction transaction(db);
    const RecordSet project =
        db.query(QStringLiteral("SELECT Confirm FROM Project WHERE prjNo = ? LIMIT 1"), {number});
    // Both early returns leave before the commit.
    if (project.isEmpty())
        return Outcome::ProjectGone;
    if (project.integer(0, QStringLiteral("Confirm")) != 0)
        return Outcome::Archived;
    // Every row is written, changed or not; a row removed meanwhile changes nothing.
    for (const Tick& tick : ticks)
        db.execute(QStringLiteral("UPDATE P_S SET Confirm = ? WHERE ID = ? AND Project = ?"),
                   {tick.confirmed ? 1 : 0, tick.drawnRowId, number});
    transaction.commit();
    return Outcome::Saved;
}

} // namespace ConfirmationStore
