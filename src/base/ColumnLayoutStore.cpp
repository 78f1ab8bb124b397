/*
 * Reads and writes the per-user column layout rows of selCol for one table. Both readers map rows
 * through one helper and differ only in filter and order. The three writers each run their updates
 * inside one Transaction and commit only after the last update has returned. Placements find their
 * row by table, user and field name, while choices and defaults find it by ID.
 */
#include "ColumnLayoutStore.h"

#include "Database.h"

namespace ColumnLayoutStore {

namespace {

// The two bound values fill the query's marks in order, so each query passed here must test
// TableName before userName.
QList<Column> readColumns(Database& db, const QString& sql, const QString& tableName,
                          const QString& userName) {
    const RecordSet rows = db.query(sql, {tableName, userName});
    QList<Column> columns;
    columns.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        Column column;
        column.id = rows.integer(row, QStringLiteral("ID"));
        column.key = rows.text(row, QStringLiteral("FieldName")).trimmed();
        column.caption = rows.text(row, QStringLiteral("FieldMemo")).trimmed();
        column.width = int(rows.integer(row, QStringLiteral("Width")));
        column.alignment = int(rows.integer(row, QStringLiteral("Alignment")));
        column.sort = int(rows.integer(row, QStringLiteral("Sort")));
        column.defaultSort = int(rows.integer(row, QStringLiteral("DSort")));
        // Any nonzero Display counts as shown, matching the Display <> 0 filter of shownColumns.
        column.displayed = rows.integer(row, QStringLiteral("Display")) != 0;
        columns << column;
    }
    return columns;
}

} // namespace

QList<Column> shownColumns(Database& db, const QString& tableName, const QString& userName) {
    return readColumns(
        db,
        QStringLiteral("SELECT * FROM selCol WHERE Display <> 0 AND TableName = ? AND userName = ? "
                       "ORDER BY DSort ASC, ID ASC"),
        tableName, userName);
}

QList<Column> allColumns(Database& db, const QString& tableName, const QString& userName) {
    // Ties in Sort fall back to DSort and then ID, so the order stays fixed even when several rows
    // carry equal marks.
    return readColumns(db,
                       QStringLiteral("SELECT * FROM selCol WHERE TableName = ? AND userName = ? "
                                      "ORDER BY Display DESC, Sort ASC, DSort ASC, ID ASC"),
                       tableName, userName);
}

void storePlacements(Database& db, const QString& tableName, const QString& userName,
                     const QList<Placement>& placements) {
    Transaction transaction(db);
    for (const Placement& placement : placements)
        db.execute(QStringLiteral("UPDATE selCol SET Width = ?, Sort = ? "
                                  "WHERE TableName = ? AND userName = ? AND FieldName = ?"),
                   {placement.width, placement.position, tableName, userName, placement.key});
    transaction.commit();
}

void storeChoices(Database& db, const QList<Choice>& choices) {
    Transaction transaction(db);
    for (const Choice& choice : choices)
        db.execute(QStringLiteral("UPDATE selCol SET Width = ?, Sort = ?, Display = ? WHERE ID = ?"),
                   {choice.width, choice.sort, choice.displayed ? 1 : 0, choice.id});
    transaction.commit();
}

void restoreDefaults(Database& db, const QList<qint64>& ids) {
    Transaction transaction(db);
    for (const qint64 id : ids)
        db.execute(
            QStringLiteral("UPDATE selCol SET Width = DWidth, Display = DDisplay, Sort = DSort WHERE ID = ?"),
            {id});
    transaction.commit();
}

} // namespace ColumnLayoutStore
