#include "GuardedVfs.h"

#include "KeptDescriptor.h"
#include "LoweredReaders.h"
#include "ReadAhead.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace GuardedVfs {

namespace {

const char kName[] = "tenvora-guarded";

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs guarded;

// The innermost observer of the thread; SQLite reads on the thread that asked it to.
thread_local ReadObserver* observer = nullptr;

// The data files open in the process, for a watch of their locks.
struct GuardedFile;

struct OpenDataFiles {
    std::mutex mutex;
    std::vector<GuardedFile*> files;
    std::atomic<bool> watching{false};
    std::function<void(const std::vector<HeldLock>&)> watch;
};

OpenDataFiles& openDataFiles() {
    static OpenDataFiles* const files = new OpenDataFiles;
    return *files;
}

std::function<int(const char* journal)>& journalDeleteHook() {
    static std::function<int(const char*)> hook;
    return hook;
}

// The system's file follows this header in the same allocation.
struct GuardedFile {
    sqlite3_file base;
    sqlite3_file* inner;
    bool isDataFile;
    int lockLevel;
    ReadAhead* readAhead; // data files only; none once the file shares memory (WAL)
    const char* path;     // as SQLite opened it; SQLite keeps it until the file closes
    // Data files: the bytes last written at the start of the file (its first page, which
    // every commit writes), to tell afterwards whether a commit is still in the file.
    char* firstPage;
    int firstPageSize;
    unsigned long long device; // of the file opened, for a watch of the locks
    unsigned long long inode;
    CommitLedger::Writer* writer; // whose writings of the first page these are; none: unknown
};
static_assert(sizeof(GuardedFile) % 8 == 0); // the system's file follows, aligned

GuardedFile* cast(sqlite3_file* file) {
    return reinterpret_cast<GuardedFile*>(file);
}

const sqlite3_io_methods* innerMethods(sqlite3_file* file) {
    return cast(file)->inner->pMethods;
}

// The highest lock that a connection of the process holds on each data file open.
std::vector<HeldLock> heldLocks(const std::vector<GuardedFile*>& files) {
    std::vector<HeldLock> held;
    for (const GuardedFile* file : files) {
        auto same = std::find_if(held.begin(), held.end(), [file](const HeldLock& lock) {
            return lock.device == file->device && lock.inode == file->inode;
        });
        if (same == held.end())
            held.push_back({file->device, file->inode, file->lockLevel});
        else
            same->level = std::max(same->level, file->lockLevel);
    }
    return held;
}

// While a watch is set, a change of lock is made alone, and the watch told before and after it.
class LockChange {
public:
    LockChange() {
        OpenDataFiles& open = openDataFiles();
        if (!open.watching.load())
            return;
        m_lock = std::unique_lock<std::mutex>(open.mutex);
        tell();
    }
    ~LockChange() { tell(); }
    LockChange(const LockChange&) = delete;
    LockChange& operator=(const LockChange&) = delete;

private:
    void tell() {
        OpenDataFiles& open = openDataFiles();
        if (m_lock.owns_lock() && open.watch)
            open.watch(heldLocks(open.files));
    }
    std::unique_lock<std::mutex> m_lock;
};

void forgetReadAhead(sqlite3_file* file) {
    if (ReadAhead* readAhead = cast(file)->readAhead)
        readAhead->forget();
}

int close(sqlite3_file* file) {
    delete cast(file)->readAhead;
    cast(file)->readAhead = nullptr;
    std::free(cast(file)->firstPage);
    cast(file)->firstPage = nullptr;
    const bool isDataFile = cast(file)->isDataFile;
    const bool locked = cast(file)->lockLevel != SQLITE_LOCK_NONE;
    // Listed as open until the system's file has closed (and with it any lock it held).
    const int code = innerMethods(file)->xClose(cast(file)->inner);
    if (isDataFile) {
        if (locked)
            LoweredReaders::lockLetGo();
        {
            OpenDataFiles& open = openDataFiles();
            const std::lock_guard<std::mutex> lock(open.mutex);
            open.files.erase(std::remove(open.files.begin(), open.files.end(), cast(file)), open.files.end());
        }
        // The last connection on a data file that a restore replaced gives its room on the disk back.
        KeptDescriptor::closeReplaced();
    }
    return code;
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

void keepFirstPage(GuardedFile* file, const void* buffer, int amount) {
    if (file->firstPageSize != amount) {
        std::free(file->firstPage);
        file->firstPage = static_cast<char*>(std::malloc(size_t(amount)));
        file->firstPageSize = file->firstPage ? amount : 0;
    }
    if (file->firstPage)
        std::memcpy(file->firstPage, buffer, size_t(amount));
}

// Where the first page keeps what tells one state of the file from another.
constexpr int kStampOffset = 24;

CommitLedger::FileId fileIdOf(const GuardedFile* file) {
    return {file->device, file->inode};
}

bool readStamp(GuardedFile* file, CommitLedger::Stamp& stamp) {
    return file->inner->pMethods->xRead(file->inner, stamp.data(), int(stamp.size()), kStampOffset) ==
           SQLITE_OK;
}

int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    forgetReadAhead(file);
    GuardedFile* guardedFile = cast(file);
    CommitLedger::Stamp before{};
    const bool noted = guardedFile->isDataFile && offset == 0 &&
                       amount >= kStampOffset + int(before.size()) && fileIdOf(guardedFile).known() &&
                       readStamp(guardedFile, before);
    const int code = innerMethods(file)->xWrite(guardedFile->inner, buffer, amount, offset);
    if (code == SQLITE_OK && offset == 0 && amount > 0 && guardedFile->isDataFile)
        keepFirstPage(guardedFile, buffer, amount);
    if (code == SQLITE_OK && noted) {
        CommitLedger::Stamp after{};
        std::memcpy(after.data(), static_cast<const char*>(buffer) + kStampOffset, after.size());
        CommitLedger::firstPageWritten(fileIdOf(guardedFile), before, after, guardedFile->writer);
    }
    return code;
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
    const LockChange change;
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
    if (guardedFile->lockLevel == SQLITE_LOCK_NONE)
        LoweredReaders::lockTaken();
    guardedFile->lockLevel = level;
    return SQLITE_OK;
}

int unlock(sqlite3_file* file, int level) {
    const LockChange change;
    forgetReadAhead(file);
    GuardedFile* guardedFile = cast(file);
    const int code = innerMethods(file)->xUnlock(guardedFile->inner, level);
    if (code != SQLITE_OK)
        return code;
    if (guardedFile->isDataFile && level == SQLITE_LOCK_NONE && guardedFile->lockLevel != SQLITE_LOCK_NONE)
        LoweredReaders::lockLetGo();
    guardedFile->lockLevel = level;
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
    guardedFile->path = name;
    guardedFile->firstPage = nullptr;
    guardedFile->firstPageSize = 0;
    guardedFile->device = 0;
    guardedFile->inode = 0;
    guardedFile->writer = nullptr;
    // The file's identity, looked up before and after the opening: when they differ,
    // another file was put in place meanwhile and which one is open is not known.
    struct stat before {};
    const bool knownBefore = guardedFile->isDataFile && name && ::stat(name, &before) == 0;
    const int code = systemVfs->xOpen(systemVfs, name, guardedFile->inner, flags, outFlags);
    // Whenever the system's file has methods, it must be closed through them.
    guardedFile->base.pMethods = guardedFile->inner->pMethods ? &methods : nullptr;
    if (guardedFile->base.pMethods && guardedFile->isDataFile) {
        guardedFile->readAhead = new ReadAhead;
        struct stat status {};
        const bool known = knownBefore && ::stat(name, &status) == 0 && status.st_dev == before.st_dev &&
                           status.st_ino == before.st_ino;
        guardedFile->device = known ? status.st_dev : 0;
        guardedFile->inode = known ? status.st_ino : 0;
        OpenDataFiles& open = openDataFiles();
        const std::lock_guard<std::mutex> lock(open.mutex);
        open.files.push_back(guardedFile);
    }
    return code;
}

int deleteFile(sqlite3_vfs*, const char* name, int syncFolder) {
    const size_t length = std::strlen(name);
    const char suffix[] = "-journal";
    const size_t suffixLength = sizeof(suffix) - 1;
    if (journalDeleteHook() && length > suffixLength &&
        std::strcmp(name + length - suffixLength, suffix) == 0) {
        if (const int code = journalDeleteHook()(name); code != SQLITE_OK)
            return code;
    }
    return systemVfs->xDelete(systemVfs, name, syncFolder);
}

// Whether the journal beside the data file would be played back by the next reader: it
// is there and no connection holds the reserved lock that a writer of a new one holds.
bool hotJournalBeside(GuardedFile* file) {
    const std::string journal = std::string(file->path) + "-journal";
    int exists = 0;
    if (systemVfs->xAccess(systemVfs, journal.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK)
        return true;
    if (!exists)
        return false;
    int reserved = 0;
    return file->inner->pMethods->xCheckReservedLock(file->inner, &reserved) != SQLITE_OK || !reserved;
}

} // namespace

bool lastCommitStays(sqlite3_file* file) {
    if (!file || file->pMethods != &methods)
        return false;
    GuardedFile* guardedFile = cast(file);
    if (!guardedFile->isDataFile || !guardedFile->firstPage || !guardedFile->path)
        return false;
    sqlite3_file* inner = guardedFile->inner;
    const bool lockHere = guardedFile->lockLevel < SQLITE_LOCK_SHARED;
    if (lockHere && inner->pMethods->xLock(inner, SQLITE_LOCK_SHARED) != SQLITE_OK)
        return false;
    bool stays = false;
    if (!hotJournalBeside(guardedFile)) {
        std::vector<char> now(size_t(guardedFile->firstPageSize));
        stays = inner->pMethods->xRead(inner, now.data(), guardedFile->firstPageSize, 0) == SQLITE_OK &&
                std::memcmp(now.data(), guardedFile->firstPage, now.size()) == 0;
    }
    if (lockHere)
        inner->pMethods->xUnlock(inner, SQLITE_LOCK_NONE);
    return stays;
}

void noteWritingsAs(sqlite3_file* file, CommitLedger::Writer* writer) {
    if (file && file->pMethods == &methods)
        cast(file)->writer = writer;
}

bool firstPageStamp(sqlite3_file* file, CommitLedger::FileId& id, CommitLedger::Stamp& stamp) {
    if (!file || file->pMethods != &methods || !cast(file)->isDataFile)
        return false;
    id = fileIdOf(cast(file));
    return id.known() && readStamp(cast(file), stamp);
}

bool whileNotOpen(unsigned long long device, unsigned long long inode, const std::function<void()>& act) {
    OpenDataFiles& open = openDataFiles();
    const std::lock_guard<std::mutex> lock(open.mutex);
    for (const GuardedFile* file : open.files) {
        // A file of unknown identity may be this one.
        if ((file->device == device && file->inode == inode) || (file->device == 0 && file->inode == 0))
            return false;
    }
    act();
    return true;
}

void setLockWatchForTesting(std::function<void(const std::vector<HeldLock>&)> watch) {
    OpenDataFiles& open = openDataFiles();
    const std::lock_guard<std::mutex> lock(open.mutex);
    open.watch = std::move(watch);
    open.watching = bool(open.watch);
}

void setJournalDeleteHookForTesting(std::function<int(const char* journal)> hook) {
    journalDeleteHook() = std::move(hook);
}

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
        guarded.xDelete = deleteFile;
        sqlite3_vfs_register(&guarded, 0);
    });
    return kName;
}

} // namespace GuardedVfs
