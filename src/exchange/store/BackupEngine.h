#pragma once

#include "AtomicFile.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class Database;

class QFile;

// Copies of the data file: the copy routine that the automatic backup and the
// manual backup share. The connection stays open;
// a read transaction holds the file still for the length of the copy.
namespace BackupEngine {

// "<folder>YYYY-MM-DD HH_MM_SS[V2.00].KVB"
QString automaticTarget(const QString& folder, const QDateTime& moment);
// Due when no start date is stored, or when at least `days` days have passed since it.
bool isDue(const QString& fromDate, const QString& days, const QDate& today);

// "系统自动备份2.00版本数据 至“<target>”", or "用户手动…" for a manual backup.
QString backupText(const QString& target, bool automatic);
// The box's text after a successful backup.
QString successText(const QString& target, bool automatic);

// Work still under way on the connection (an open transaction) that must finish
// before the data file is copied or replaced.
bool savingUnderWay(const Database& db);

// True when `target` names the data file, one of its journal files or the
// replacement file: a backup there would destroy the data it copies.
bool isForbiddenTarget(const QString& target);

// The long part of a copy: told how far it has come, it calls `copied` once the
// data file is no longer read (the copy is checked and named after it).
using CopyPart =
    std::function<void(const DurableFile::CopyProgress& progress, const std::function<void()>& copied)>;
// Runs a copy's long part and returns once it ended, throwing what it threw. It
// calls `letGo` on the caller's thread once the part called `copied` (or after the
// part, at the latest): the data file's hold ends there.
using CopyRunner = std::function<void(const CopyPart& part, const std::function<void()>& letGo)>;

// Copies the data file to `target`: a temporary file beside it, flushed, checked
// to pass the gate a restore would pass it through, then renamed over `target`.
// Only then the backup is logged, in `userName`'s name, and the automatic
// interval restarts. Throws AppError on failure (the gate's own words when it would
// refuse the copy), leaving an existing `target` as it was; the connection stays
// open throughout, refusing changes while it holds the file. `run` runs every step
// that reads or writes a file (a window runs them on a thread of their own: the
// copy, the read-me and the record, which commits through a second connection);
// without it they run here.
void copyDataFile(Database& db, const QString& target, bool automatic, const QString& userName,
                  const CopyRunner& run = {});

// Opens `source` on the data file, to be copied while a hold keeps it still: through
// a descriptor that stays open until the program ends, since closing any descriptor
// of the file drops every lock the program holds on it. Throws AppError.
void openDataFileToCopy(QFile& source);

// How a copy is checked before it takes its name.
enum class CopyCheck {
    // Opens with the key and holds every table and the one settings row.
    Whole,
    // Passes the gate a restore passes it through, integrity and bounds included: the
    // copy restores. Several times the copy's own time on a large register.
    Restorable,
};

// Copies the open `source` beside `target` under a temporary name that the
// program claims while it works, checks that the copy is a whole data file, and
// only then gives it `target`'s name (replacing a file of that name when
// `replace`); the check runs while the copy is flushed, the renaming after both.
// Throws AppError on failure, leaving nothing under `target`'s name.
// `progress` is told how much of the source is copied (with CopyCheck::Restorable, how
// far the copy and its check have come, in thousandths of 1000); `copied` is called once
// the copy is written, before it is checked (the source is no longer read then).
void placeCheckedCopy(QFile& source, const QString& target, bool replace,
                      const DurableFile::CopyProgress& progress = {},
                      const std::function<void()>& copied = {}, CopyCheck check = CopyCheck::Whole);

// Removes the temporary files that copies cut off earlier left in `folder`: any
// "*.KVB.partial…", and those of `targetName` when given.
void removeStalePartials(const QString& folder, const QString& targetName = QString());

// The steps of a copy, each of which a test can make fail or watch.
enum class Step { Copy, Verify, Rename };
void failStepForTesting(std::optional<Step> step);
void setStepHookForTesting(std::function<void(Step)> hook);

} // namespace BackupEngine
