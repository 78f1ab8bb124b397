#pragma once

#include <QString>
#include <functional>

class QWidget;
class Session;

// Puts a backup copy of the data file (a .KVB file) in the place of the data
// file. The copy is first taken beside the data file and proved a whole data
// file (it opens with the key, passes SQLite's quick check, its pages fill it, it
// holds every table, the one settings row and only the program's schema); the
// present data is kept in the user's home folder; the copy then takes the data
// file's name in one rename, and the kept data is put back when the result does
// not open. The copies and the check run off the window's thread, a small window
// showing how far they have come. Only for a super administrator.
// True when the data file was replaced and reopened; the caller then starts the
// program over so that everything is read from the restored file. The session's
// connection is closed and opened again on the new file.
bool restoreDataFile(QWidget* parent, const Session& session, const QString& suggestedCopy);

// For tests: called on the working thread at each step of the chosen file's copy and check,
// before a request to stop is looked at. Empty: none.
void setRestoreCheckHookForTesting(std::function<void(int permille)> hook);
