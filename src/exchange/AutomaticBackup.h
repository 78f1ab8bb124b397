#pragma once

class Database;

// The automatic backup that runs once per login: it copies the data file when
// automatic backup is on and due, and tells the user how it went.
namespace AutomaticBackup {

void run(Database& db);

} // namespace AutomaticBackup
