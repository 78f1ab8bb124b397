/*
 * Reads and updates the Basic rows whose Field is 'Address'. names orders them by lastUsed, so
 * after markUsed that name comes first.
 */
#include "EvaluationPlaces.h"

#include "DataFileBounds.h"
#include "Database.h"
#include "DateTimeText.h"

namespace EvaluationPlaces {

QStringList names(Database& db) {
    // Ties in lastUsed go to the higher ID, and at most kMostRememberedPerKey names come back.
    const RecordSet places = db.query(
        QStringLiteral(
            "SELECT Name FROM Basic WHERE Field = 'Address' ORDER BY lastUsed DESC, ID DESC LIMIT ?"),
        {DataFileBounds::kMostRememberedPerKey});
    QStringList result;
    for (qint64 row = 0; row < places.rowCount(); ++row)
        result.append(places.text(row, QStringLiteral("Name")));
    return result;
}

void markUsed(Database& db, const QString& name, const QDateTime& now) {
    db.execute(QStringLiteral("UPDATE Basic SET lastUsed = ? WHERE Field = 'Address' AND Name = ?"),
               {dateTimeText(now), name});
}

} // namespace EvaluationPlaces
