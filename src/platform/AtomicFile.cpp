#include "AtomicFile.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
             const CopyProgress& progress) {
    const auto failOn = [failedSide](CopySide side) {
        if (failedSide)
            *failedSide = side;
    };
    failOn(CopySide::None);
    if (!input.seek(0)) {
        setReason(reason, input.errorString());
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
    qint64 written = 0;
    QByteArray block;
    while (ok && !(block = input.read(1 << 20)).isEmpty()) {
        const char* data = block.constData();
        qint64 left = block.size();
        while (left > 0) {
            const ssize_t count = ::write(descriptor, data, size_t(left));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                ok = false;
                break;
            }
            data += count;
            left -= count;
            written += count;
        }
        if (ok && progress)
            progress(written, input.size());
    }
    if (!ok) {
        setReason(reason, systemReason());
        failOn(CopySide::Target);
    }
    if (ok && (input.error() != QFileDevice::NoError || written != input.size())) {
        ok = false;
        setReason(reason,
                  input.error() != QFileDevice::NoError ? input.errorString() : QStringLiteral("复制不完整"));
        failOn(CopySide::Source);
    }
    if (ok && !syncDescriptor(descriptor)) {
        ok = false;
        setReason(reason, systemReason());
        failOn(CopySide::Target);
    }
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
    syncFolder(QFileInfo(to).absolutePath());
    syncFolder(QFileInfo(from).absolutePath());
    return true;
}

} // namespace DurableFile
