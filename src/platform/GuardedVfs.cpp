#include "GuardedVfs.h"

#include "ReadAhead.h"

#include <cstddef>
#include <mutex>
#include <sqlite3.h>
#include <utility>

namespace GuardedVfs {

namespace {

const char kName[] = "tenvora-guarded";

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs guarded;

// The innermost observer of the thread; SQLite reads on the thread that asked it to.
thread_local ReadObserver* observer = nullptr;

// The system's file follows this header in the same allocation.
struct GuardedFile {
    sqlite3_file base;
    sqlite3_file* inner;
    bool isDataFile;
    int lockLevel;
    ReadAhead* readAhead; // data files only; none once the file shares memory (WAL)
};
static_assert(sizeof(GuardedFile) % 8 == 0); // the system's file follows, aligned

GuardedFile* cast(sqlite3_file* file) {
    return reinterpret_cast<GuardedFile*>(file);
}

const sqlite3_io_methods* innerMethods(sqlite3_file* file) {
    return cast(file)->inner->pMethods;
}

void forgetReadAhead(sqlite3_file* file) {
    if (ReadAhead* readAhead = cast(file)->readAhead)
        readAhead->forget();
}

int close(sqlite3_file* file) {
    delete cast(file)->readAhead;
    cast(file)->readAhead = nullptr;
    return innerMethods(file)->xClose(cast(file)->inner);
}

int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    GuardedFile* guardedFile = cast(file);
    const bool readAhead = guardedFile->readAhead && guardedFile->lockLevel == SQLITE_LOCK_SHARED &&
                           guardedFile->readAhead->read(guardedFile->inner, buffer, amount, offset);
    const int code =
        readAhead ? SQLITE_OK : innerMethods(file)->xRead(guardedFile->inner, buffer, amount, offset);
    if (observer && cast(file)->isDataFile && !observer->tell(amount))
        return SQLITE_IOERR_READ;
    return code;
}

int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    forgetReadAhead(file);
    return innerMethods(file)->xWrite(cast(file)->inner, buffer, amount, offset);
}

int truncate(sqlite3_file* file, sqlite3_int64 size) {
    forgetReadAhead(file);
    return innerMethods(file)->xTruncate(cast(file)->inner, size);
}

int sync(sqlite3_file* file, int flags) {
    return innerMethods(file)->xSync(cast(file)->inner, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return innerMethods(file)->xFileSize(cast(file)->inner, size);
}

int lock(sqlite3_file* file, int level) {
    forgetReadAhead(file);
    GuardedFile* guardedFile = cast(file);
    const int code = innerMethods(file)->xLock(guardedFile->inner, level);
    if (code != SQLITE_OK || !guardedFile->isDataFile)
        return code;
    // Asked with the lock held: a replacement that locks the file cannot come in
    // between the check and whatever the lock was taken for.
    int moved = 0;
    if (innerMethods(file)->xFileControl(guardedFile->inner, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved) {
        // Shared and no lock are the levels a lock can fall back to; a higher one
        // cannot be held on a file replaced by a copy that locked it.
        if (guardedFile->lockLevel <= SQLITE_LOCK_SHARED)
            innerMethods(file)->xUnlock(guardedFile->inner, guardedFile->lockLevel);
        return SQLITE_READONLY_DBMOVED;
    }
    guardedFile->lockLevel = level;
    return SQLITE_OK;
}

int unlock(sqlite3_file* file, int level) {
    forgetReadAhead(file);
    const int code = innerMethods(file)->xUnlock(cast(file)->inner, level);
    if (code == SQLITE_OK)
        cast(file)->lockLevel = level;
    return code;
}

int checkReservedLock(sqlite3_file* file, int* reserved) {
    return innerMethods(file)->xCheckReservedLock(cast(file)->inner, reserved);
}

int fileControl(sqlite3_file* file, int operation, void* argument) {
    return innerMethods(file)->xFileControl(cast(file)->inner, operation, argument);
}

int sectorSize(sqlite3_file* file) {
    return innerMethods(file)->xSectorSize(cast(file)->inner);
}

int deviceCharacteristics(sqlite3_file* file) {
    return innerMethods(file)->xDeviceCharacteristics(cast(file)->inner);
}

int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    // A file in WAL mode is written back by checkpoints under a shared lock.
    delete cast(file)->readAhead;
    cast(file)->readAhead = nullptr;
    return innerMethods(file)->xShmMap(cast(file)->inner, region, size, extend, memory);
}

int shmLock(sqlite3_file* file, int offset, int count, int flags) {
    return innerMethods(file)->xShmLock(cast(file)->inner, offset, count, flags);
}

void shmBarrier(sqlite3_file* file) {
    innerMethods(file)->xShmBarrier(cast(file)->inner);
}

int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return innerMethods(file)->xShmUnmap(cast(file)->inner, deleteFlag);
}

int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    return innerMethods(file)->xFetch(cast(file)->inner, offset, amount, pointer);
}

int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return innerMethods(file)->xUnfetch(cast(file)->inner, offset, pointer);
}

// Every method of the system's own file layer that matters to it is passed on;
// the system's files have them all (version 3).
const sqlite3_io_methods methods = {
    .iVersion = 3,
    .xClose = close,
    .xRead = read,
    .xWrite = write,
    .xTruncate = truncate,
    .xSync = sync,
    .xFileSize = fileSize,
    .xLock = lock,
    .xUnlock = unlock,
    .xCheckReservedLock = checkReservedLock,
    .xFileControl = fileControl,
    .xSectorSize = sectorSize,
    .xDeviceCharacteristics = deviceCharacteristics,
    .xShmMap = shmMap,
    .xShmLock = shmLock,
    .xShmBarrier = shmBarrier,
    .xShmUnmap = shmUnmap,
    .xFetch = fetch,
    .xUnfetch = unfetch,
};

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    GuardedFile* guardedFile = cast(file);
    guardedFile->inner = reinterpret_cast<sqlite3_file*>(guardedFile + 1);
    guardedFile->isDataFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    guardedFile->lockLevel = SQLITE_LOCK_NONE;
    guardedFile->readAhead = nullptr;
    const int code = systemVfs->xOpen(systemVfs, name, guardedFile->inner, flags, outFlags);
    // Whenever the system's file has methods, it must be closed through them.
    guardedFile->base.pMethods = guardedFile->inner->pMethods ? &methods : nullptr;
    if (guardedFile->base.pMethods && guardedFile->isDataFile)
        guardedFile->readAhead = new ReadAhead;
    return code;
}

} // namespace

ReadObserver::ReadObserver(std::function<void(int bytes)> observe)
    : m_observe(std::move(observe))
    , m_outer(observer) {
    observer = this;
}

ReadObserver::~ReadObserver() {
    observer = m_outer;
}

bool ReadObserver::tell(int bytes) noexcept {
    if (m_failure)
        return false;
    try {
        m_observe(bytes);
        return true;
    } catch (...) {
        m_failure = std::current_exception();
        return false;
    }
}

const char* name() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        guarded = *systemVfs;
        guarded.pNext = nullptr;
        guarded.zName = kName;
        guarded.szOsFile = int(sizeof(GuardedFile)) + systemVfs->szOsFile;
        guarded.xOpen = open;
        sqlite3_vfs_register(&guarded, 0);
    });
    return kName;
}

} // namespace GuardedVfs
