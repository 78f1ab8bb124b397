#pragma once

#include "CommitLedger.h"

#include <exception>
#include <functional>
#include <vector>

struct sqlite3_file;

// The file layer every data-file connection goes through: the system's own, except
// that a lock on a data file is only granted while the file is still the one at its
// path. A connection left on a file that another copy of the program renamed a new
// file over would otherwise take that file's journal, found by its path, for its
// own: it would play it back into the old file and delete it, and the new file
// would keep a change that was cut off half-way. Every read, write and journal
// playback takes a lock first, and the check is made once the lock is held, so
// no replacement that itself locks the file can slip in between. Page reads in
// file order are served from larger reads ahead (ReadAhead).
namespace GuardedVfs {

// The name to open connections with; registered at the first call.
const char* name();

// After a commit that failed at its last step, the deletion of its journal: whether the
// change is in the data file to stay. SQLite lets go of the file at such a failure, and
// another connection that meanwhile found the journal took it for a change cut off and
// rolled it back. Checked under a shared lock: no journal is left that the next reader
// would play back, and the first page in the file is still the very one this connection
// last wrote there (every commit writes it; a rollback writes back the page from before,
// and each writing encrypts a page with a random IV of its own). `file` is the data file
// as SQLite's file control SQLITE_FCNTL_FILE_POINTER gives it.
bool lastCommitStays(sqlite3_file* file);

// From now on, each writing of the data file's first page through `file` is noted in the
// CommitLedger as `writer`'s (which must outlive the file); before, as a connection's that
// tells nothing. `file` as SQLITE_FCNTL_FILE_POINTER gives it.
void noteWritingsAs(sqlite3_file* file, CommitLedger::Writer* writer);

// The data file's identity and the stamp of its first page as it stands in the file now;
// false when either is not known. Read under the caller's lock on the file.
bool firstPageStamp(sqlite3_file* file, CommitLedger::FileId& id, CommitLedger::Stamp& stamp);

// Runs `act` while no connection of the process has the data file with that device and
// inode open, none opening it meanwhile; false, `act` not run, when one has it open.
// Without a connection on it the process holds no lock on the file, and so closing a
// descriptor of it drops none.
bool whileNotOpen(unsigned long long device, unsigned long long inode, const std::function<void()>& act);

// For tests: called before the deletion of a journal of any connection; SQLITE_OK lets the
// deletion go on, any other code is returned instead. Empty: none.
void setJournalDeleteHookForTesting(std::function<int(const char* journal)> hook);

// The lock that the process's connections hold on one data file: the highest of theirs,
// as SQLite counts them (SQLITE_LOCK_NONE to SQLITE_LOCK_EXCLUSIVE).
struct HeldLock {
    unsigned long long device;
    unsigned long long inode;
    int level;
};

// For tests: while set, every change of lock on a data file is made one at a time, and
// `watch` is told before and after each the locks held on every data file open, so that
// it can compare them with the system's record locks. Empty: none.
void setLockWatchForTesting(std::function<void(const std::vector<HeldLock>&)> watch);

// While it lives, `observe` is told the bytes of each read that a connection makes
// of its data file on the thread that made the observer: how far a statement that
// reads a whole file (a check of it) has come, which it tells nobody until it ends.
// What `observe` throws fails the read, and so the statement, and is kept.
class ReadObserver {
public:
    explicit ReadObserver(std::function<void(int bytes)> observe);
    ~ReadObserver();
    ReadObserver(const ReadObserver&) = delete;
    ReadObserver& operator=(const ReadObserver&) = delete;

    // False when `observe` threw, what it threw kept.
    bool tell(int bytes) noexcept;
    std::exception_ptr failure() const { return m_failure; }

private:
    std::function<void(int bytes)> m_observe;
    std::exception_ptr m_failure;
    ReadObserver* m_outer;
};

} // namespace GuardedVfs
