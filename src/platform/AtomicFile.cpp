#include "AtomicFile.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

void writeFileAtomically(const QString& path, const QByteArray& bytes, const QString& failureText,
                         const QString& source, qint64 number, FileAccess access) {
    const auto fail = [&](const QString& reason) {
        return AppError(failureText.arg(QDir::toNativeSeparators(path), reason), source, number);
    };
    // The result replaces whatever is at the path: a link planted there is removed, not followed.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        throw fail(QStringLiteral("无法替换该位置的链接"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    // Set on the temporary file before anything is written to it.
    if (access == OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw fail(reason);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw fail(reason);
    }
    if (!file.commit())
        throw fail(file.errorString());
}

namespace {

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

void setReason(QString* reason, const QString& text) {
    if (reason)
        *reason = text;
}

bool syncDescriptor(int descriptor) {
    return ::fsync(descriptor) == 0;
}

// A new file at `target` that appears under its name only once this program holds its
// lock: created unnamed in its folder, locked, then linked in. Another copy clearing
// stale partial files then never takes one that is being written (between a plain
// create and the lock it could). -1 with errno set when the name is taken or the link
// fails otherwise; -2 when the file system cannot make an unnamed file, so the caller
// creates it by name.
constexpr int kUnnamedUnsupported = -2;

int createLocked(const QByteArray& target) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return kUnnamedUnsupported;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return kUnnamedUnsupported;
    }
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(descriptor);
    if (::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return error == EEXIST ? -1 : kUnnamedUnsupported;
    }
    return descriptor;
}

struct CopyFailure {
    DurableFile::CopySide side = DurableFile::CopySide::None;
    QString reason;
};

CopyFailure failedOn(DurableFile::CopySide side) {
    return {side, systemReason()};
}

// Writes all of `block` at `offset`; false with errno set when the target takes no more.
bool writeAll(int to, const char* block, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t count = ::pwrite(to, block, size, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        block += count;
        size -= size_t(count);
        offset += count;
    }
    return true;
}

// The bytes of `from` from `offset` up to `size`, read and written by this program: where
// the system cannot copy between the two files itself, and to tell which side failed.
CopyFailure copyThroughMemory(int from, int to, off_t offset, qint64 size,
                              const DurableFile::CopyProgress& progress) {
    std::vector<char> block(1 << 20);
    while (offset < size) {
        const ssize_t count = ::pread(from, block.data(),
                                      size_t(std::min<qint64>(qint64(block.size()), size - offset)), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failedOn(DurableFile::CopySide::Source);
        if (count == 0)
            break;
        if (!writeAll(to, block.data(), size_t(count), offset))
            return failedOn(DurableFile::CopySide::Target);
        offset += count;
        if (progress)
            progress(offset, size);
    }
    return {};
}

const QString kSizeChanged = QStringLiteral("复制期间文件的大小发生了变化");

// Whether `from` still holds exactly `size` bytes: one that grew or shrank while it was
// copied is not the file that was looked at, and its copy is not taken.
bool sizeUnchanged(int from, qint64 size) {
    struct stat status {};
    char beyond = 0;
    ssize_t count = 0;
    do
        count = ::pread(from, &beyond, 1, off_t(size));
    while (count < 0 && errno == EINTR);
    return ::fstat(from, &status) == 0 && status.st_size == size && count == 0;
}

// A block the system copies in one call: large enough that the calls cost nothing
// against the bytes, small enough that the progress moves (some 50 steps for 400 MB).
constexpr size_t kSystemCopyBlock = 8 << 20;

// Copies the `size` bytes of `from` (read at explicit offsets: its descriptor's own
// offset may be shared) to the start of the empty `to`, never more: `size` is what the
// file held when it was looked at. The system copies from file to file without passing
// the bytes through this program, as the system's copy command does; where it cannot, or
// fails, the rest is read and written here, which also tells which side failed.
CopyFailure copyContents(int from, int to, qint64 size, const DurableFile::CopyProgress& progress) {
    off_t offset = 0;
    while (offset < size) {
        const ssize_t count =
            ::sendfile(to, from, &offset, size_t(std::min<qint64>(kSystemCopyBlock, size - offset)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (progress)
            progress(offset, size);
    }
    const CopyFailure failure = copyThroughMemory(from, to, offset, size, progress);
    if (failure.side != DurableFile::CopySide::None)
        return failure;
    if (!sizeUnchanged(from, size))
        return {DurableFile::CopySide::Source, kSizeChanged};
    return {};
}

// What a file that is not a regular file is, in the user's words; `path` tells a link.
QString notRegularFile(const QString& path, mode_t mode) {
    QString kind = QStringLiteral("特殊文件");
    if (S_ISDIR(mode))
        kind = QStringLiteral("文件夹");
    else if (S_ISFIFO(mode))
        kind = QStringLiteral("命名管道（FIFO）");
    else if (S_ISCHR(mode))
        kind = QStringLiteral("字符设备");
    else if (S_ISBLK(mode))
        kind = QStringLiteral("块设备");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("套接字");
    if (!path.isEmpty() && QFileInfo(path).isSymLink())
        kind = QStringLiteral("指向%1的符号链接").arg(kind);
    return QStringLiteral("不是普通文件，而是%1").arg(kind);
}

// The new file a copy writes: closed on every way out, and removed with its claim let go
// unless the copy was kept, whatever ends the copy (a failure, or what a callback throws).
class NewCopy {
public:
    NewCopy(int descriptor, QString path, DurableFile::FileClaim* claim)
        : m_descriptor(descriptor)
        , m_path(std::move(path))
        , m_claim(claim) {}
    ~NewCopy() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_kept) {
            QFile::remove(m_path);
            if (m_claim)
                m_claim->release();
        }
    }
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;
    int descriptor() const { return m_descriptor; }
    // Closes the file; it is kept when that succeeds. False with errno set otherwise.
    bool closeAndKeep() {
        const int descriptor = std::exchange(m_descriptor, -1);
        m_kept = ::close(descriptor) == 0;
        return m_kept;
    }

private:
    int m_descriptor;
    QString m_path;
    DurableFile::FileClaim* m_claim;
    bool m_kept = false;
};

// A journal beside a file holds a change cut off in that very file: the file may not move
// away from it, nor another file come to stand beside it, which would take it for its own.
bool journalInTheWay(const QString& path, QString* reason) {
    const QString journal = path + QStringLiteral("-journal");
    if (!QFileInfo(journal).exists() && !QFileInfo(journal).isSymLink())
        return false;
    setReason(reason, QStringLiteral("“%1”旁有没有完成的修改的日志文件“%2”")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(journal)));
    return true;
}

} // namespace

namespace DurableFile {

namespace {

// A file moved to `to`: readable by its owner only, and both folders' entries on the disk.
void settleMoved(const QString& from, const QString& to) {
    ::chmod(QFile::encodeName(to).constData(), 0600);
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    syncFolder(toFolder);
    if (fromFolder != toFolder)
        syncFolder(fromFolder);
}

} // namespace

bool moveHeld(const QString& from, const QString& to, QFile& held, QString* reason,
              const std::function<void()>& beforeRemoval) {
    if (journalInTheWay(from, reason) || journalInTheWay(to, reason))
        return false;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        setReason(reason, QStringLiteral("文件已经存在"));
        return false;
    }
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    if (::rename(fromName.constData(), toName.constData()) != 0) {
        if (errno != EXDEV) {
            setReason(reason, systemReason());
            return false;
        }
        held.setFileName(from);
        if (!held.open(QIODevice::ReadOnly)) {
            setReason(reason, held.errorString());
            return false;
        }
        if (!copyNew(held, to, reason))
            return false;
        if (beforeRemoval)
            beforeRemoval();
        if (::unlink(fromName.constData()) != 0) {
            setReason(reason, systemReason());
            QFile::remove(to);
            return false;
        }
    }
    settleMoved(from, to);
    return true;
}

bool syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = syncDescriptor(descriptor);
    ::close(descriptor);
    return synced;
}

FileClaim::~FileClaim() {
    release();
}

void FileClaim::hold(int descriptor) {
    release();
    m_descriptor = descriptor;
}

void FileClaim::release() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool syncFile(int descriptor) {
    return syncDescriptor(descriptor);
}

void removeUnclaimed(const QString& folder, const QRegularExpression& pattern) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Removed only while this program holds the claim itself, and only the very file it opened.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
            ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino && S_ISREG(named.st_mode))
            ::unlink(path.constData());
        ::close(descriptor);
    }
}

bool copyNew(const QString& source, const QString& target, QString* reason, CopySide* failedSide,
             FileClaim* claim, const CopyProgress& progress) {
    const auto failOnSource = [&](const QString& why) {
        setReason(reason, why);
        if (failedSide)
            *failedSide = CopySide::Source;
        return false;
    };
    // Without blocking: opening a named pipe would wait for a writer for ever.
    const int descriptor = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failOnSource(systemReason());
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString why =
            ::fstat(descriptor, &status) == 0 ? notRegularFile(source, status.st_mode) : systemReason();
        ::close(descriptor);
        return failOnSource(why);
    }
    QFile input;
    if (!input.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return failOnSource(input.errorString());
    }
    return copyNew(input, target, reason, failedSide, claim, progress);
}

bool copyNew(QFile& input, const QString& target, QString* reason, CopySide* failedSide, FileClaim* claim,
             const CopyProgress& progress, const std::function<void()>& whileFlushing) {
    const auto failOn = [failedSide](CopySide side) {
        if (failedSide)
            *failedSide = side;
    };
    failOn(CopySide::None);
    if (input.handle() < 0) {
        setReason(reason, QStringLiteral("不是本地文件"));
        failOn(CopySide::Source);
        return false;
    }
    // Only a regular file, and only as many bytes as it holds now: a device or a pipe
    // would never end.
    struct stat source {};
    if (::fstat(input.handle(), &source) != 0 || !S_ISREG(source.st_mode)) {
        setReason(reason, ::fstat(input.handle(), &source) == 0
                              ? notRegularFile(input.fileName(), source.st_mode)
                              : systemReason());
        failOn(CopySide::Source);
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    int descriptor = claim ? createLocked(targetName) : kUnnamedUnsupported;
    const bool locked = descriptor >= 0;
    if (descriptor == kUnnamedUnsupported)
        descriptor =
            ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        setReason(reason, systemReason());
        failOn(CopySide::Target);
        return false;
    }
    NewCopy copy(descriptor, target, claim);
    // The lock goes with the open file, which the claim keeps open after this copy closes its own.
    if (claim && (locked || ::flock(descriptor, LOCK_EX | LOCK_NB) == 0))
        claim->hold(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    // The umask only takes bits away; this makes sure the mode is exactly owner-only.
    if (::fchmod(descriptor, 0600) != 0) {
        setReason(reason, systemReason());
        failOn(CopySide::Target);
        return false;
    }
    const CopyFailure failure = copyContents(input.handle(), descriptor, qint64(source.st_size), progress);
    if (failure.side != CopySide::None) {
        setReason(reason, failure.reason);
        failOn(failure.side);
        return false;
    }
    int flushError = 0;
    const auto flush = [&] { flushError = syncDescriptor(descriptor) ? 0 : errno; };
    if (whileFlushing) {
        // The thread only waits on the disk; the descriptor stays open until it is joined.
        std::thread flushing(flush);
        std::exception_ptr thrown;
        try {
            whileFlushing();
        } catch (...) {
            thrown = std::current_exception();
        }
        flushing.join();
        if (thrown)
            std::rethrow_exception(thrown);
    } else {
        flush();
    }
    if (flushError != 0) {
        setReason(reason, QString::fromLocal8Bit(std::strerror(flushError)));
        failOn(CopySide::Target);
        return false;
    }
    if (!copy.closeAndKeep()) {
        setReason(reason, systemReason());
        failOn(CopySide::Target);
        return false;
    }
    return true;
}

bool copyOver(const QString& source, const QString& target, QString* reason) {
    if (journalInTheWay(target, reason))
        return false;
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!copyNew(source, partial, reason))
        return false;
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        setReason(reason, systemReason());
        QFile::remove(partial);
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool rename(const QString& from, const QString& to, bool replace, QString* reason) {
    if (journalInTheWay(from, reason) || journalInTheWay(to, reason))
        return false;
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    if (!replace && QFileInfo::exists(to)) {
        setReason(reason, QStringLiteral("文件已经存在"));
        return false;
    }
    if (::rename(fromName.constData(), toName.constData()) != 0) {
        // Another file system: copy, flush and only then give up the original.
        if (errno != EXDEV) {
            setReason(reason, systemReason());
            return false;
        }
        if (!(replace ? copyOver(from, to, reason) : copyNew(from, to, reason)))
            return false;
        QFile::remove(from);
    }
    settleMoved(from, to);
    return true;
}

} // namespace DurableFile
