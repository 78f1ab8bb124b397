/*
 * Turns a query's rows into ID and name pairs for choice lists, keeping the query's own order;
 * each row must carry columns named ID and Name.
 */
#include "ChoiceListQuery.h"

#include "Database.h"

namespace ChoiceListQuery {

QList<Choice> read(Database& db, const QString& sql, const QVariantList& params) {
    const RecordSet rows = db.query(sql, params);
    QList<Choice> choices;
    choices.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        choices << Choice{rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name"))};
    return choices;
}

} // namespace ChoiceListQuery
