#include "ListColumns.h"

#include "AppState.h"
#include "ColumnLayoutStore.h"
#include "ListColumnLayout.h"

void loadListColumns(const QString& tableName, ListColumnLayout* list) {
    const QList<ColumnLayoutStore::Column> stored =
        ColumnLayoutStore::shownColumns(*dbConn, tableName, currUserName);
    list->clearColumns();
    for (const ColumnLayoutStore::Column& row : stored) {
        ListColumnLayout::Column column;
        column.key = row.key;
        column.caption = row.caption;
        column.width = row.width;
        column.alignment = row.alignment;
        column.tag = row.sort;
        list->addColumn(column);
    }
}

void saveListColumns(const QString& tableName, const ListColumnLayout* list) {
    QList<ColumnLayoutStore::Placement> placements;
    for (int column = 0; column < list->columnCountOfHeaders(); ++column)
        placements << ColumnLayoutStore::Placement{
            list->columnAt(column).key, list->columnWidthPixels(column), list->displayPosition(column)};
    ColumnLayoutStore::storePlacements(*dbConn, tableName, currUserName, placements);
}
