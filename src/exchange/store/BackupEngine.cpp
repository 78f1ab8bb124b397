#include "BackupEngine.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "BackupReadMe.h"
#include "ChangesRefused.h"
#include "Clock.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "DataFileSchema.h"
#include "Database.h"
#include "DateTimeText.h"
#include "KeptDescriptor.h"
#include "OperationLog.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace BackupEngine {

namespace {

const int kRecordAttempts = 2;
const int kNameAttempts = 100;

std::optional<Step> failingStep;
std::function<void(Step)> stepHook;

AppError backupError(const QString& description) {
    return AppError(description, programTitle, -1);
}

bool failsForTesting(Step step) {
    return failingStep == step;
}

// The path with its folder's links resolved, whether or not the file exists.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

// A name beside `target` that nothing uses yet, for the copy until it is checked. It
// carries the process ID, so that two copies of the program backing up into one
// folder pick different names; `after` skips names already tried.
QString freePartialName(const QString& target, int after = 0) {
    const QString base = target + QStringLiteral(".partial") + QString::number(::getpid());
    QString partial = after == 0 ? base : base + QStringLiteral("-%1").arg(after);
    for (int n = after + 1; QFileInfo::exists(partial) || QFileInfo(partial).isSymLink(); ++n)
        partial = base + QStringLiteral("-%1").arg(n);
    return partial;
}

// The copy must be a whole data file: it opens with the key (which reads and
// authenticates its first page), holds every table and the one settings row.
// SQLite's page-by-page check would take many times the copy itself on a large
// register; the copy is already checked for its full size as it is written.
void checkCopyContents(const QString& copyPath) {
    Database copy;
    DataFileKey::openForReading(copy, copyPath, appPath + QStringLiteral("Support/"));
    checkDataFileContents(copy, false);
    if (copy.query(QStringLiteral("SELECT count(*) AS n FROM publicSet")).integer(0, QStringLiteral("n")) !=
        1)
        throw backupError(QStringLiteral("系统设置（publicSet）不是一行"));
}

// Where the copy's part of the progress ends when the gate checks it after: the gate
// reads every page and compares every index with its table, several times a copy's work.
constexpr int kCopiedPermille = 200;

void reachStep(Step step) {
    if (stepHook)
        stepHook(step);
}

// The backup is already complete: its log entry and date wait for a lock another copy of the
// program may hold, and giving up on them never turns the backup into a failure.
void recordBackup(Database& db, const QString& event, const QString& userName, const QDateTime& when) {
    for (int attempt = 0; attempt < kRecordAttempts; ++attempt) {
        try {
            Transaction transaction(db);
            writeLogEntry(db, event, LogMessage, userName, when);
            db.execute(QStringLiteral("UPDATE publicSet SET BackupFromDate = ?"), {dateText(when.date())});
            transaction.commit();
            return;
        } catch (const AppError&) {
            // Busy or locked: the engine already waited its timeout; try again.
        }
    }
}

// The read-me's line and the record, through a connection of their own so that their
// flushes never hold the caller's thread. Neither turns the made backup into a failure.
void writeReadMeAndRecord(const std::function<void(Database&)>& openWriter, const QString& target,
                          bool automatic, const QString& userName, const QDateTime& when) {
    const bool readMeWritten = BackupReadMe::append(target, automatic, when);
    Database writer;
    try {
        openWriter(writer);
    } catch (const AppError&) {
        return;
    }
    recordBackup(writer, backupText(target, automatic), userName, when);
    if (readMeWritten)
        return;
    try {
        writeLogEntry(writer,
                      QStringLiteral("备份成功，但无法写入说明文件“") + BackupReadMe::pathBeside(target) +
                          QStringLiteral("”"),
                      LogWarning, userName, when);
    } catch (const AppError&) {
        // The log is best effort, as for every entry.
    }
}

// Runs `step` through `run` when given (it holds nothing, so it lets go of nothing).
void runStep(const CopyRunner& run, const std::function<void()>& step) {
    if (run)
        run([&](const DurableFile::CopyProgress&, const std::function<void()>&) { step(); }, [] {});
    else
        step();
}

} // namespace

QString automaticTarget(const QString& folder, const QDateTime& moment) {
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base + moment.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) + QStringLiteral("[V") +
           softVersion + QStringLiteral("].KVB");
}

bool isDue(const QString& fromDate, const QString& days, const QDate& today) {
    const QDate from = QDate::fromString(fromDate.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid())
        return true;
    return from.daysTo(today) >= days.trimmed().toLongLong();
}

QString backupText(const QString& target, bool automatic) {
    return (automatic ? QStringLiteral("系统自动") : QStringLiteral("用户手动")) + QStringLiteral("备份") +
           softVersion + QStringLiteral("版本数据 至“") + target + QStringLiteral("”");
}

QString successText(const QString& target, bool automatic) {
    return backupText(target, automatic) +
           QStringLiteral(" 成功，建议保存到U盘或其他电脑中，用于电脑硬盘损坏、丢失情况下的数据恢复。");
}

bool isForbiddenTarget(const QString& target) {
    if (target.trimmed().isEmpty())
        return true;
    const QString data = dataFilePath();
    const QString resolved = resolvedPath(target);
    for (const QString& used : {data, data + QStringLiteral("-journal"), data + QStringLiteral("-wal"),
                                data + QStringLiteral("-shm"), replacementFilePath()}) {
        if (resolved.compare(resolvedPath(used), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void failStepForTesting(std::optional<Step> step) {
    failingStep = step;
}

void setStepHookForTesting(std::function<void(Step)> hook) {
    stepHook = std::move(hook);
}

void openDataFileToCopy(QFile& source) {
    // Through the descriptor kept for the data file, never closed: closing a descriptor of
    // the file would drop every lock this program holds on it, the hold and its readers' included.
    const int descriptor = KeptDescriptor::of(dataFilePath());
    if (descriptor < 0 || !source.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw backupError(
            QStringLiteral("无法读取数据文件（%1）。")
                .arg(descriptor < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : source.errorString()));
}

void placeCheckedCopy(QFile& source, const QString& target, bool replace,
                      const DurableFile::CopyProgress& progress, const std::function<void()>& copied,
                      CopyCheck copyCheck) {
    const bool restorable = copyCheck == CopyCheck::Restorable;
    const auto told = [&](int permille) {
        if (progress)
            progress(permille, 1000);
    };
    DurableFile::CopyProgress copying = progress;
    if (restorable && progress)
        copying = [&](qint64 done, qint64 total) {
            told(total > 0 ? int(kCopiedPermille * std::min(done, total) / total) : 0);
        };
    QString partial = freePartialName(target);
    DurableFile::FileClaim claim;
    QString reason = QStringLiteral("复制失败");
    reachStep(Step::Copy);
    if (failsForTesting(Step::Copy))
        throw backupError(QStringLiteral("无法写入备份文件“%1”（%2）。").arg(target, reason));
    // The copy is checked while it is flushed: the check reads the pages the flush writes,
    // and spends the disk's wait. The copy is named only once both are done.
    const auto check = [&] {
        if (copied)
            copied();
        try {
            reachStep(Step::Verify);
            if (failsForTesting(Step::Verify))
                throw backupError(QStringLiteral("校验失败（测试）"));
            if (!restorable)
                checkCopyContents(partial);
        } catch (const AppError& error) {
            throw backupError(QStringLiteral("备份文件“%1”校验没有通过，备份没有完成：%2")
                                  .arg(target, error.description()));
        }
        if (!restorable)
            return;
        try {
            DataFileGate::admit(partial, appPath + QStringLiteral("Support/"), [&](int permille) {
                told(kCopiedPermille + (1000 - kCopiedPermille) * permille / 1000);
            });
        } catch (const AppError& error) {
            // The restore would refuse the copy in these words.
            throw backupError(QStringLiteral("备份文件“%1”不能用于恢复，备份没有完成：%2")
                                  .arg(target, error.description()));
        }
    };
    // Another program (on another computer sharing the folder, say) may take the name
    // between the look and the creation: the next free name is tried then. A copy that
    // fails its check is removed before the failure is thrown on.
    for (int attempt = 1; !DurableFile::copyNew(source, partial, &reason, nullptr, &claim, copying, check);
         ++attempt) {
        if (attempt >= kNameAttempts || !QFileInfo::exists(partial))
            throw backupError(QStringLiteral("无法写入备份文件“%1”（%2）。").arg(target, reason));
        partial = freePartialName(target, attempt);
    }
    reason = QStringLiteral("改名失败");
    reachStep(Step::Rename);
    if (failsForTesting(Step::Rename) || !DurableFile::rename(partial, target, replace, &reason)) {
        QFile::remove(partial);
        throw backupError(QStringLiteral("无法写入备份文件“%1”（%2）。").arg(target, reason));
    }
}

void removeStalePartials(const QString& folder, const QString& targetName) {
    // The temporary names of placeCheckedCopy: the copy's name, ".partial", a process ID
    // and an optional number (or, from earlier versions, a number alone).
    QString pattern = QStringLiteral("\\.KVB\\.partial[0-9-]*$");
    if (!targetName.isEmpty())
        pattern =
            QStringLiteral("(%1|^%2\\.partial[0-9-]*$)").arg(pattern, QRegularExpression::escape(targetName));
    DurableFile::removeUnclaimed(folder,
                                 QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

bool savingUnderWay(const Database& db) {
    return db.inTransaction();
}

void copyDataFile(Database& db, const QString& target, bool automatic, const QString& userName,
                  const CopyRunner& run) {
    if (isForbiddenTarget(target))
        throw backupError(QStringLiteral("“%1”是系统正在使用的数据文件，不能作为备份文件。").arg(target));
    // Work still under way on the connection must finish first.
    if (savingUnderWay(db))
        throw backupError(QStringLiteral("数据正在保存中，请稍后再备份。"));
    // Taken here: the second connection's opener reads this connection's state.
    const std::function<void(Database&)> openWriter = db.writingOpener();
    // A copy cut off earlier (the program was ended half-way) left its temporary file, as
    // large as the data file: its room is freed as it goes, a while with the disk busy.
    runStep(run,
            [&] { removeStalePartials(QFileInfo(target).absolutePath(), QFileInfo(target).fileName()); });
    {
        // The connection stays open and holds the file still while it is copied: other copies
        // of the program read on, but none can commit a change half-way through it. It lets
        // go once the copy is written: the copy is checked and named without the data file,
        // and another copy's save waits only for the copy.
        std::optional<FileHold> hold(std::in_place, db, FileHold::Kind::Read);
        // While the part runs elsewhere, this thread handles its events: a change a timer
        // made on the connection now would go into the hold's transaction and be rolled
        // back with it.
        std::optional<ChangesRefused> refused(std::in_place, db);
        QFile source;
        openDataFileToCopy(source);
        const auto letGo = [&] {
            refused.reset();
            hold.reset();
        };
        const CopyPart part = [&](const DurableFile::CopyProgress& progress,
                                  const std::function<void()>& copied) {
            placeCheckedCopy(source, target, true, progress, copied, CopyCheck::Restorable);
        };
        if (run)
            run(part, letGo);
        else
            part({}, letGo);
    }
    const QDateTime when = currentDateTime();
    runStep(run, [&] { writeReadMeAndRecord(openWriter, target, automatic, userName, when); });
}

} // namespace BackupEngine
