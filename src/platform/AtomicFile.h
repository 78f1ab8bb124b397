#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;
class QRegularExpression;

enum FileAccess { UsualAccess, OwnerOnly };

// Writes a whole file through a temporary file renamed into place, so that a
// failed write leaves the previous file as it was; a link at `path` is replaced,
// never followed. `OwnerOnly` makes the file readable by its owner alone, also
// when it existed before. On failure throws AppError
// whose description is `failureText` with %1 the path and %2 the reason.
void writeFileAtomically(const QString& path, const QByteArray& bytes, const QString& failureText,
                         const QString& source, qint64 number, FileAccess access = UsualAccess);

// Files that hold the office's data (backups, kept and moved data files): created
// owner-only and on disk before they count as written. Each returns false and
// sets `reason` on failure, leaving nothing half-written under `target`.
namespace DurableFile {

// Marks a file written under a temporary name as in use for as long as it lives
// (an advisory lock, which the system also drops when the program is killed), so
// that the clean-up of another copy of the program leaves it alone.
class FileClaim {
public:
    FileClaim() = default;
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;
    // Takes over a descriptor that holds the lock.
    void hold(int descriptor);
    void release();

private:
    int m_descriptor = -1;
};

// Which side of a copy failed: reading the source or writing the target.
enum class CopySide { None, Source, Target };

// How far a copy has come: the bytes copied and the source's size, told after each block.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies `source` to a new owner-only file `target` (which must not exist) and
// flushes it; the copy is checked for its full size. Only a regular file is copied,
// opened without blocking, and only the size it had when it was opened: anything else
// (a device, a pipe, a folder, a link to one) is refused at once, and so is a file that
// grows or shrinks during the copy, the reason naming what it is. Whatever ends the copy,
// nothing is left under `target` unless it succeeded. With `claim`, `target` is
// claimed from its creation until the claim is released.
bool copyNew(const QString& source, const QString& target, QString* reason = nullptr,
             CopySide* failedSide = nullptr, FileClaim* claim = nullptr, const CopyProgress& progress = {});
// The same from a file the caller opened and keeps open. Closing any descriptor
// of a file drops every lock this process holds on it, the database's own
// among them, so a copy made under a database lock reads through a descriptor
// that stays open until the lock is let go. `whileFlushing`, when given, runs on
// the calling thread once every byte is written, while another thread flushes the
// copy; the copy counts as made only when both are done. What it throws is thrown
// on, after the flush, nothing left under `target`.
bool copyNew(QFile& source, const QString& target, QString* reason = nullptr, CopySide* failedSide = nullptr,
             FileClaim* claim = nullptr, const CopyProgress& progress = {},
             const std::function<void()>& whileFlushing = {});
// Removes the files in `folder` whose names match `pattern` and that no running
// program claims: temporary files left by a copy that was cut off.
void removeUnclaimed(const QString& folder, const QRegularExpression& pattern);
// Copies `source` beside `target`, flushes it and renames it over `target` in one
// step, then flushes the folder: `target` is either the old or the whole new file.
// Refused while a journal stands beside `target`.
bool copyOver(const QString& source, const QString& target, QString* reason = nullptr);
// Renames `from` to `to` (replacing it when `replace`), makes it owner-only and
// flushes both folders. Refused while a journal (`-journal`) stands beside either: it
// belongs to the file beside it, and would be played into another.
bool rename(const QString& from, const QString& to, bool replace, QString* reason = nullptr);
// Moves `from`, which the caller holds under a lock, to the new name `to`: renamed where
// both are on one file system, otherwise copied through `held`, opened here on `from`, and
// `from` removed once the copy is on disk (`beforeRemoval` runs between the two). Closing
// any descriptor of a file drops every POSIX lock this process holds on it, so `held`
// must stay open until the caller has let go of its lock: until then no other program
// can write into the file that is being removed. Both folders are flushed. Refused while
// a journal stands beside either.
bool moveHeld(const QString& from, const QString& to, QFile& held, QString* reason = nullptr,
              const std::function<void()>& beforeRemoval = {});
// Flushes a folder's entries, so that a rename inside it survives a power loss.
bool syncFolder(const QString& folder);
// Flushes an open file's contents to disk.
bool syncFile(int descriptor);

} // namespace DurableFile
