/*
 * Connects ColumnLayoutStore and a ListColumnLayout. Loading rebuilds the list's columns from the
 * user's stored rows; saving writes each column's key, current pixel width and 1-based screen
 * position back.
 */
#include "ListColumns.h"

#include "ColumnLayoutStore.h"
#include "ListColumnLayout.h"

void loadListColumns(Database& db, const QString& userName, const QString& tableName,
                     ListColumnLayout* list) {
    const QList<ColumnLayoutStore::Column> stored = ColumnLayoutStore::shownColumns(db, tableName, userName);
    list->clearColumns();
    for (const ColumnLayoutStore::Column& row : stored) {
        ListColumnLayout::Column column;
        column.key = row.key;
        column.caption = row.caption;
        column.width = row.width;
        column.alignment = row.alignment;
        // The stored sort value becomes the tag that arrangeColumnsByTag orders by.
        column.tag = row.sort;
        list->addColumn(column);
    }
}

void saveListColumns(Database& db, const QString& userName, const QString& tableName,
                     const ListColumnLayout* list) {
    QList<ColumnLayoutStore::Placement> placements;
    // Columns go in logical order, while the position records where each one stands on screen.
    for (int column = 0; column < list->columnCountOfHeaders(); ++column)
        placements << ColumnLayoutStore::Placement{
            list->columnAt(column).key, list->columnWidthPixels(column), list->displayPosition(column)};
    ColumnLayoutStore::storePlacements(db, tableName, userName, placements);
}
