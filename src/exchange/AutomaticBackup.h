#pragma once

#include <QString>

class Database;

// The automatic backup that runs once per login: it copies the data file when
// automatic backup is on and due, and tells the user how it went.
namespace AutomaticBackup {

// The backup is logged in `userName`'s name.
void run(Database& db, const QString& userName);

} // namespace AutomaticBackup
