#pragma once

// The file layer every data-file connection goes through: the system's own, except
// that a lock on a data file is only granted while the file is still the one at its
// path. A connection left on a file that another copy of the program renamed a new
// file over would otherwise take that file's journal, found by its path, for its
// own: it would play it back into the old file and delete it, and the new file
// would keep a change that was cut off half-way. Every read, write and journal
// playback takes a lock first, and the check is made once the lock is held, so
// no replacement that itself locks the file can slip in between.
namespace GuardedVfs {

// The name to open connections with; registered at the first call.
const char* name();

} // namespace GuardedVfs
