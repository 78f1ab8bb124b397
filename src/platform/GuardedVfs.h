#pragma once

#include <exception>
#include <functional>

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
