#include "ListColumns.h"

#include "AppState.h"
#include "ListColumnLayout.h"

void loadListColumns(const QString& tableName, ListColumnLayout* list) {
    const RecordSet rows = dbConn->query(
        QStringLiteral("SELECT * FROM selCol WHERE Display <> 0 AND TableName = ? AND userName = ? "
                       "ORDER BY DSort ASC, ID ASC"),
        {tableName, currUserName});
    list->clearColumns();
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        ListColumnLayout::Column column;
        column.key = rows.text(row, QStringLiteral("FieldName")).trimmed();
        column.caption = rows.text(row, QStringLiteral("FieldMemo")).trimmed();
        column.width = int(rows.integer(row, QStringLiteral("Width")));
        column.alignment = int(rows.integer(row, QStringLiteral("Alignment")));
        column.tag = int(rows.integer(row, QStringLiteral("Sort")));
        list->addColumn(column);
    }
}

void saveListColumns(const QString& tableName, const ListColumnLayout* list) {
    Transaction transaction(*dbConn);
    for (int column = 0; column < list->columnCountOfHeaders(); ++column) {
        dbConn->execute(QStringLiteral("UPDATE selCol SET Width = ?, Sort = ? "
                                       "WHERE TableName = ? AND userName = ? AND FieldName = ?"),
                        {list->columnWidthPixels(column), list->displayPosition(column), tableName,
                         currUserName, list->columnAt(column).key});
    }
    transaction.commit();
}
