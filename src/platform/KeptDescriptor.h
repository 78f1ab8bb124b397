#pragma once

#include <QString>

// Descriptors of the data file for whatever reads it outside SQLite (the salt of the
// reading key, the copy a backup makes). SQLite's locks on a file are POSIX record
// locks, which the system drops for the whole process as soon as any descriptor of
// that file is closed in it, whichever thread closes it and whoever holds the locks:
// another copy of the program could then commit under a transaction of this one. So a
// descriptor of a data file is opened once per file and never closed, as SQLite's own
// file layer keeps the descriptors it cannot close.
namespace KeptDescriptor {

// A read-only descriptor of the file now at `path`: the one kept for that file (its
// device and inode), opened at the first call for it. -1 when the file cannot be
// opened. Its offset is shared: read it with pread(), or seek it first on the program's
// own thread. Never close it.
int of(const QString& path);

} // namespace KeptDescriptor
