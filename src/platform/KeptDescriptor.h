#pragma once

#include <QString>

// Descriptors of the data file for whatever reads it outside SQLite (the salt of the
// reading key, the copy a backup makes). SQLite's locks on a file are POSIX record
// locks, which the system drops for the whole process as soon as any descriptor of
// that file is closed in it, whichever thread closes it and whoever holds the locks:
// another copy of the program could then commit under a transaction of this one. So a
// descriptor of a data file is opened once per file and kept while that file may still
// be locked by the program: as long as it is the file at its path, and after that
// (another file renamed over it, by a restore say) until no connection of the program
// has it open any more. Then the process holds no lock on it, closing the descriptor
// drops none, and the replaced file gives its room on the disk back.
namespace KeptDescriptor {

// A read-only descriptor of the file now at `path`: the one kept for that file (its
// device and inode), opened at the first call for it. -1 when the file cannot be
// opened. Its offset is shared: read it with pread(), or seek it first on the program's
// own thread. Never close it. It stays open while the file is at `path` or a connection
// of the program has it open: read it only then.
int of(const QString& path);

// Closes the kept descriptors of files no longer at their paths that no connection of
// the program has open. Called as each connection on a data file closes.
void closeReplaced();

} // namespace KeptDescriptor
