#pragma once

class Database;

// Refuses a data file whose schema is not the program's own. Every table, index,
// view and trigger in it must be one that the program's SQL text makes, defined as
// there, and none of those may be missing: a file taken from outside (a backup to
// restore, a replacement file) could otherwise bring a trigger that rewrites rows
// behind the program's back, or a table of the same name that holds other columns.
// Throws AppError naming what was found.
void checkDataFileSchema(const Database& db);
