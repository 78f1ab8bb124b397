#pragma once

class Database;

// Keeps a connection from changing anything for as long as it lives; it reads on.
// While the restore holds the data file and the window goes on painting, a timer's
// handler may still reach the held connection: a change would write a journal
// beside the data file that the restored file would take for its own.
class ChangesRefused {
public:
    explicit ChangesRefused(Database& db);
    ~ChangesRefused();
    ChangesRefused(const ChangesRefused&) = delete;
    ChangesRefused& operator=(const ChangesRefused&) = delete;

private:
    Database& m_db;
};
