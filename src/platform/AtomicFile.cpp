#include "AtomicFile.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// The bytes of `from` from `offset` to its end, read and written by this program: where
// the system cannot copy between the two files itself, and to tell which side failed.
CopyFailure copyThroughMemory(int from, int to, off_t offset, qint64 size,
                              const DurableFile::CopyProgress& progress) {
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t count = ::pread(from, block.data(), block.size(), offset);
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
    if (offset != size)
        return {DurableFile::CopySide::Source, QStringLiteral("复制不完整")};
    return {};
}

// A block the system copies in one call: large enough that the calls cost nothing
// against the bytes, small enough that the progress moves (some 50 steps for 400 MB).
constexpr size_t kSystemCopyBlock = 8 << 20;

// Copies the `size` bytes of `from` (read at explicit offsets: its descriptor's own
// offset may be shared) to the start of the empty `to`. The system copies from file
// to file without passing the bytes through this program, as the system's copy
// command does; where it cannot, or fails, the rest is read and written here, which
// also tells which side failed.
CopyFailure copyContents(int from, int to, qint64 size, const DurableFile::CopyProgress& progress) {
    off_t offset = 0;
    for (;;) {
        const ssize_t count = ::sendfile(to, from, &offset, kSystemCopyBlock);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (progress)
            progress(offset, size);
    }
    return copyThroughMemory(from, to, offset, size, progress);
}

} // namespace

namespace DurableFile {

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
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        setReason(reason, input.errorString());
        if (failedSide)
            *failedSide = CopySide::Source;
        return false;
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
    // The lock goes with the open file, which the claim keeps open after this copy closes its own.
    if (claim && (locked || ::flock(descriptor, LOCK_EX | LOCK_NB) == 0))
        claim->hold(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    // The umask only takes bits away; this makes sure the mode is exactly owner-only.
    bool ok = ::fchmod(descriptor, 0600) == 0;
    if (!ok) {
        setReason(reason, systemReason());
        failOn(CopySide::Target);
    }
    if (ok) {
        const CopyFailure failure = copyContents(input.handle(), descriptor, input.size(), progress);
        ok = failure.side == CopySide::None;
        if (!ok) {
            setReason(reason, failure.reason);
            failOn(failure.side);
        }
    }
    std::exception_ptr thrown;
    if (ok) {
        int flushError = 0;
        const auto flush = [&] { flushError = syncDescriptor(descriptor) ? 0 : errno; };
        if (whileFlushing) {
            // The thread only waits on the disk; the descriptor stays open until it is joined.
            std::thread flushing(flush);
            try {
                whileFlushing();
            } catch (...) {
                thrown = std::current_exception();
            }
            flushing.join();
        } else {
            flush();
        }
        if (flushError != 0) {
            ok = false;
            setReason(reason, QString::fromLocal8Bit(std::strerror(flushError)));
            failOn(CopySide::Target);
        }
    }
    if (thrown)
        ok = false;
    if (::close(descriptor) != 0 && ok) {
        ok = false;
        setReason(reason, systemReason());
        failOn(CopySide::Target);
    }
    if (!ok) {
        QFile::remove(target);
        if (claim)
            claim->release();
    }
    if (thrown)
        std::rethrow_exception(thrown);
    return ok;
}

bool copyOver(const QString& source, const QString& target, QString* reason) {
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
    ::chmod(toName.constData(), 0600);
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    syncFolder(toFolder);
    if (fromFolder != toFolder)
        syncFolder(fromFolder);
    return true;
}

} // namespace DurableFile
