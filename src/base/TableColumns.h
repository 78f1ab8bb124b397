#pragma once

#include <QString>
#include <QStringList>

class Database;

// The columns of a table of the data file as the file spells them, read once per
// opening of the connection. Only these names are put into SQL text, so that a
// column key from the user's stored layout never becomes SQL of its own.
QStringList tableColumns(Database& db, const QString& table);

// The file's spelling of column `key` of `table` (compared without regard to
// case); empty when the table has no such column.
QString tableColumn(Database& db, const QString& table, const QString& key);
