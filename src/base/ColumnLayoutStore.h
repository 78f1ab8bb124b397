#pragma once

#include <QList>
#include <QString>

class Database;

// Each user's column layouts of the lists ("Supplier", "Project", "Log"), one
// selCol row per column, with the defaults the layout can be put back to.
namespace ColumnLayoutStore {

struct Column {
    qint64 id = 0;
    QString key;     // FieldName, trimmed
    QString caption; // FieldMemo, trimmed
    int width = 0;
    int alignment = 0;
    int sort = 0;        // the user's position; a hidden column keeps its mark
    int defaultSort = 0; // DSort; 1 marks the column that is always shown
    bool displayed = false;
};

// The shown columns in default order, for building the list.
QList<Column> shownColumns(Database& db, const QString& tableName, const QString& userName);

// Every column, the shown ones first in the user's order, for the column chooser.
QList<Column> allColumns(Database& db, const QString& tableName, const QString& userName);

// Where the list shows a column now, found by its key.
struct Placement {
    QString key;
    int width = 0;
    int position = 0;
};
// Stores the present widths and positions, all or none.
void storePlacements(Database& db, const QString& tableName, const QString& userName,
                     const QList<Placement>& placements);

// What the column chooser settled for one row.
struct Choice {
    qint64 id = 0;
    int width = 0;
    int sort = 0;
    bool displayed = false;
};
// Stores the chooser's rows, all or none.
void storeChoices(Database& db, const QList<Choice>& choices);

// Puts the rows back to their default width, display and position, all or none.
void restoreDefaults(Database& db, const QList<qint64>& ids);

} // namespace ColumnLayoutStore
