#pragma once

#include <QByteArray>
#include <QString>

class QFile;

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

// Copies `source` to a new owner-only file `target` (which must not exist) and
// flushes it; the copy is checked for its full size.
bool copyNew(const QString& source, const QString& target, QString* reason = nullptr);
// The same from a file the caller opened and keeps open. Closing any descriptor
// of a file drops every lock this process holds on it, the database's own
// among them, so a copy made under a database lock reads through a descriptor
// that stays open until the lock is let go.
bool copyNew(QFile& source, const QString& target, QString* reason = nullptr);
// Copies `source` beside `target`, flushes it and renames it over `target` in one
// step, then flushes the folder: `target` is either the old or the whole new file.
bool copyOver(const QString& source, const QString& target, QString* reason = nullptr);
// Renames `from` to `to` (replacing it when `replace`), makes it owner-only and
// flushes both folders.
bool rename(const QString& from, const QString& to, bool replace, QString* reason = nullptr);
// Flushes a folder's entries, so that a rename inside it survives a power loss.
bool syncFolder(const QString& folder);

} // namespace DurableFile
