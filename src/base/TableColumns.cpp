/*
 * Caches each table's column names for the current opening of the connection, and matches a column
 * key against them without regard to case.
 */
#include "TableColumns.h"

#include "Database.h"

#include <QHash>
#include <algorithm>

QStringList tableColumns(Database& db, const QString& table) {
    static quint64 openingId = 0;
    static QHash<QString, QStringList> columnsByTable;
    // A changed `openingId` means the connection was opened again, so every cached list is
    // dropped, not only this table's.
    if (openingId != db.openingId()) {
        columnsByTable.clear();
        openingId = db.openingId();
    }
    const auto known = columnsByTable.constFind(table);
    if (known != columnsByTable.constEnd())
        return *known;
    QStringList columns;
    // The table's name is the caller's fixed text; PRAGMA takes no bound name.
    db.forEachRowView(QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, [&columns](const RowView& row) {
        columns << QString::fromUtf8(row.utf8(1));
        return true;
    });
    columnsByTable.insert(table, columns);
    return columns;
}

QString tableColumn(Database& db, const QString& table, const QString& key) {
    const QStringList columns = tableColumns(db, table);
    const auto found = std::find_if(columns.begin(), columns.end(), [&key](const QString& column) {
        return column.compare(key, Qt::CaseInsensitive) == 0;
    });
    // The result is the table's own spelling, e.g. key "name" gives "Name" when the table spells
    // it so.
    return found == columns.end() ? QString() : *found;
}
