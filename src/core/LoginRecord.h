#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class Session;

// What a successful login writes to the data file: the log entry "登录系统", then the
// account's last login and count (a plain password from an older data file stored as
// its hash), then the login picture chosen. It is one of the background writes
// (BackgroundWrites): the window's thread never waits for the file's lock or its flush;
// the session is given the count as the file then holds it, and a failure is reported,
// back on the window's thread.
namespace LoginRecord {

struct Login {
    QString name; // the account's stored name
    int level = 0;
    QDateTime previous; // the account's last login before this one
    QDateTime when;
    std::optional<QString> plainPassword;
    int pictureIndex = 0;
};

// Starts writing `login` through a second connection on the session's data file, and
// returns at once.
void start(const Session& session, Login login);

// Waits, the window's events handled meanwhile but not the user's input, until every
// record started (and every other background write) is written and its outcome handed
// over: before what must come after it in the log (the log-off, the end), and before
// the data file closes.
void finishAll();

// How many records started have not handed their outcome over yet, and how many have
// since the program started (for measurements).
int unfinished();
int handedOver();

} // namespace LoginRecord
