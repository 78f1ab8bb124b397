#pragma once

class Session;

// The automatic backup that runs once per login: it copies the data file when
// automatic backup is on and due, and tells the user how it went.
namespace AutomaticBackup {

// The backup is logged, and a failure reported, on `session` under its user.
void run(const Session& session);

} // namespace AutomaticBackup
