#pragma once

#include <QString>

class Database;
class ListColumnLayout;

// A user's column layout of one list ("Supplier", "Project" or "Log"), kept in
// selCol. Errors go to the caller's handler.

// Rebuilds the list's columns from the user's displayed rows, in default order,
// each tagged with the user's position (the list's loader then arranges them).
void loadListColumns(Database& db, const QString& userName, const QString& tableName, ListColumnLayout* list);

// Stores each column's present width and position, all or none.
void saveListColumns(Database& db, const QString& userName, const QString& tableName,
                     const ListColumnLayout* list);
