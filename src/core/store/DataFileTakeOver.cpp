#include "DataFileTakeOver.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "Database.h"
#include "JournalRollback.h"
#include "OffThreadWork.h"
#include "OperationLog.h"
#include "StagedCompanions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <unistd.h>

namespace DataFileTakeOver {

namespace {

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

void throwFileError(const QString& description) {
    throw AppError(description, QStringLiteral("Tenvora"), -1);
}

std::function<void(Step)>& stepHook() {
    static std::function<void(Step)> hook;
    return hook;
}

void reachStep(Step step) {
    if (stepHook())
        stepHook()(step);
}

// A replacement that cannot serve is renamed so that it is not tried again, and
// the data file stays. Its WAL, holding its newest rows, goes with it. What the user is told.
QString setAsideReplacement(const QString& why) {
    const QString bad = replacementFilePath() + QStringLiteral(".unusable-") +
                        currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH_mm_ss"));
    QString text = QStringLiteral("替换数据文件“%1”无法使用：%2\n\n")
                       .arg(QDir::toNativeSeparators(replacementFilePath()), why);
    if (QFile::rename(replacementFilePath(), bad)) {
        text += QStringLiteral("该文件已改名为“%1”。").arg(QDir::toNativeSeparators(bad));
        if (QFile::exists(replacementFilePath() + QStringLiteral("-wal")))
            QFile::rename(replacementFilePath() + QStringLiteral("-wal"), bad + QStringLiteral("-wal"));
        QFile::remove(replacementFilePath() + QStringLiteral("-shm"));
    } else {
        text += QStringLiteral("该文件无法改名，请将它移走。");
    }
    return text + QStringLiteral("系统继续使用原来的数据文件。");
}

// Where the replacement is copied and proved before it takes the data file's name: a name of
// this copy of the program's own, claimed while it waits, as a restore's copy.
QString stagedReplacementPath() {
    return dataFilePath() + QStringLiteral(".partial") + QString::number(::getpid());
}

void removeStagedReplacement(DurableFile::FileClaim& claim) {
    QFile::remove(stagedReplacementPath());
    DataFileGate::removeCompanions(stagedReplacementPath());
    claim.release();
}

// Copies the replacement (with its journal and its WAL) beside the data file and proves the
// copy through the gate of every file from outside, off the calling thread: the gate's first
// opening rolls a change cut off in the replacement back into the copy. The replacement itself
// is only read. Empty when the copy can serve; otherwise why not, and the copy is gone.
QString stageReplacement(DurableFile::FileClaim& claim, const Progress& progress) {
    constexpr int kCopyEnd = 200;
    QString problem;
    OffThreadWork::run(
        [&](const OffThreadWork::Tell& tell) {
            QString reason;
            QFile::remove(stagedReplacementPath());
            if (!DurableFile::copyNew(replacementFilePath(), stagedReplacementPath(), &reason, nullptr,
                                      &claim,
                                      [&](qint64 done, qint64 total) {
                                          tell(total > 0 ? int(kCopyEnd * std::min(done, total) / total) : 0);
                                      }) ||
                !StagedCompanions::stageJournal(replacementFilePath(), stagedReplacementPath(), &reason) ||
                !DataFileGate::stageWal(replacementFilePath(), stagedReplacementPath(), &reason)) {
                problem = QStringLiteral("无法复制该文件（%1）。").arg(reason);
                return;
            }
            try {
                DataFileGate::admit(stagedReplacementPath(), supportFolder(), [&](int permille) {
                    tell(kCopyEnd + (1000 - kCopyEnd) * permille / 1000);
                });
            } catch (const AppError& error) {
                problem = StagedCompanions::walIsForeign(replacementFilePath(), stagedReplacementPath(),
                                                         supportFolder())
                              ? StagedCompanions::foreignWalText(replacementFilePath())
                              : error.description();
            }
        },
        [&](int permille) {
            if (progress)
                progress(permille < kCopyEnd ? QStringLiteral("正在复制替换数据文件...")
                                             : QStringLiteral("正在检查替换数据文件..."),
                         permille);
        });
    if (!problem.isEmpty())
        removeStagedReplacement(claim);
    return problem;
}

// Where the proved copy of the replacement waits, claimed, for the data file's name.
QString checkedCopyPath() {
    return dataFilePath() + QStringLiteral(".taking-over");
}

// The moved data file that a record of Support/New.TXT names, when it is still there.
QString movedFileOf(const QByteArray& record) {
    QString moved = QString::fromUtf8(record.left(4096).split('\n').constFirst()).trimmed();
    if (moved.size() >= 2 && moved.startsWith(u'"') && moved.endsWith(u'"'))
        moved = moved.mid(1, moved.size() - 2);
    return !moved.isEmpty() && QFileInfo(moved).isFile() ? moved : QString();
}

// The moved data file that Support/New.TXT names, when it is still there.
QString pendingMovedFile() {
    QFile marker(newMarkerPath());
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    return movedFileOf(marker.read(4096));
}

// New.TXT names one moved file, and a second take-over before the user restored the first
// one would write over it: the operation log of the copy about to become the data file
// names every moved file it replaces, so that none is named nowhere. Written before the
// data file moves (a start cut off later finishes with this very copy). A log that cannot
// be written leaves the take-over to go on: New.TXT names the file just moved.
void noteMovedFilesInLog(const QString& movedTo, const QString& formerlyMoved) {
    QStringList entries;
    if (!movedTo.isEmpty())
        entries << QStringLiteral("启用替换数据文件，原数据文件已移动到“%1”。")
                       .arg(QDir::toNativeSeparators(movedTo));
    if (!formerlyMoved.isEmpty() && formerlyMoved != movedTo)
        entries << QStringLiteral("上一次替换数据文件时移走的原数据文件在“%1”。")
                       .arg(QDir::toNativeSeparators(formerlyMoved));
    if (entries.isEmpty())
        return;
    try {
        Database copy;
        DataFileKey::open(copy, checkedCopyPath(), supportFolder());
        Transaction transaction(copy);
        for (const QString& entry : entries)
            writeLogEntry(copy, entry, LogMessage, QStringLiteral(""), currentDateTime());
        transaction.commit();
    } catch (const AppError&) {
    }
}

// Puts back the record New.TXT held before a take-over that could not move the data file.
void restoreRecord(bool hadRecord, const QByteArray& formerRecord) {
    try {
        if (hadRecord)
            writeFileAtomically(newMarkerPath(), formerRecord, QStringLiteral("%1 %2"), QString(), -1);
        else
            QFile::remove(newMarkerPath());
    } catch (const AppError&) {
        // The record names a file that is not there; the data file itself is in place.
    }
}

// The take-over's steps after the copy is proved, in the order of takeOverReplacement.
void putInPlace(DurableFile::FileClaim& claim, Outcome& outcome) {
    QString reason;
    // The proved copy under a name of its own, claimed and on disk: a start cut off from here
    // on finds it and finishes the take-over.
    if (!DurableFile::rename(stagedReplacementPath(), checkedCopyPath(), true, &reason)) {
        removeStagedReplacement(claim);
        throwFileError(QStringLiteral("无法将 %1 改名为 %2（%3）。")
                           .arg(stagedReplacementPath(), checkedCopyPath(), reason));
    }
    const auto fail = [&](const QString& text) {
        QFile::remove(checkedCopyPath());
        claim.release();
        throwFileError(text);
    };
    reachStep(Step::Staged);
    // Where the data file is copied from when it moves to another file system. Declared before
    // the hold so that it closes after it: closing it first would drop the hold's locks while
    // the data file is still in its place, and another program's saves would go into it.
    QFile movedFromHere;
    // Held from before the move until the copy has its name, a change cut off rolled back into it first.
    Database hold;
    if (QFile::exists(dataFilePath())) {
        try {
            JournalRollback::holdRolledBack(hold, dataFilePath(), supportFolder());
        } catch (const AppError& error) {
            fail(error.description());
        }
        reachStep(Step::Held);
        const QString movedTo = movedDataFilePath(QDir::homePath(), currentDateTime());
        if (QFile::exists(movedTo))
            fail(QStringLiteral("无法移动数据文件：%1 已经存在。").arg(movedTo));
        // The record that names the moved file is on disk before the file moves: whenever the
        // take-over is cut off, the office's data is either the data file or named there.
        QFile former(newMarkerPath());
        const bool hadRecord = former.open(QIODevice::ReadOnly);
        const QByteArray formerRecord = hadRecord ? former.readAll() : QByteArray();
        former.close();
        try {
            writeFileAtomically(newMarkerPath(),
                                (QStringLiteral("\"") + movedTo + QStringLiteral("\"\r\n")).toUtf8(),
                                QStringLiteral("无法写入文件 %1（%2）。"), QStringLiteral("Tenvora"), -1);
            DurableFile::syncFolder(supportFolder());
        } catch (const AppError& error) {
            fail(error.description());
        }
        reachStep(Step::Recorded);
        noteMovedFilesInLog(movedTo, movedFileOf(formerRecord));
        if (!DurableFile::moveHeld(dataFilePath(), movedTo, movedFromHere, &reason,
                                   [] { reachStep(Step::Copied); })) {
            restoreRecord(hadRecord, formerRecord);
            fail(QStringLiteral("无法将数据文件移动到 %1（%2）。").arg(movedTo, reason));
        }
        outcome.movedTo = movedTo;
        reachStep(Step::Moved);
    } else {
        // A take-over cut off after the move, by a program that wrote its record first.
        outcome.movedTo = pendingMovedFile();
        noteMovedFilesInLog({}, outcome.movedTo);
    }
    // The replacement goes before the copy takes the data file's name: a start after a cut
    // finds either the replacement to take over or the data file, never both as new.
    QFile::remove(replacementFilePath());
    DataFileGate::removeCompanions(replacementFilePath());
    reachStep(Step::ReplacementRemoved);
    // Let go before the copy becomes the data file: closing the claim's descriptor
    // afterwards would drop the database's own locks on it.
    claim.release();
    if (!DurableFile::rename(checkedCopyPath(), dataFilePath(), false, &reason))
        throwFileError(
            QStringLiteral("无法将 %1 改名为 %2（%3）。").arg(checkedCopyPath(), dataFilePath(), reason));
    // What the data file moved aside kept beside it is no longer needed.
    QFile::remove(dataFilePath() + QStringLiteral("-wal"));
    QFile::remove(dataFilePath() + QStringLiteral("-shm"));
    outcome.takenOver = true;
}

} // namespace

// SQLite writes its journal beside the data file: a folder that cannot be written
// would only show up at the first save. A folder whose owner took away the write
// permission counts as read-only even for an account that could override it.
void checkSupportFolderWritable() {
    const QFileInfo folder(supportFolder());
    const bool ownerBlocked =
        folder.ownerId() == uint(::geteuid()) && !folder.permissions().testFlag(QFileDevice::WriteOwner);
    if (folder.isDir() && (!folder.isWritable() || ownerBlocked))
        throwFileError(
            QStringLiteral("文件夹“%1”是只读的，系统无法保存数据。请为该文件夹设置写入权限后重新启动。")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath()))));
}

// The locks and every check of the data file go by the file a link points to, but a
// restore or a take-over replaces the link itself: another copy of the program would
// read on in the file the link pointed to, no longer the office's, without a word.
void refuseLinkedDataFile() {
    if (QFileInfo(dataFilePath()).isSymLink())
        throwFileError(QStringLiteral("数据文件“%1”是一个符号链接。系统不使用通过链接找到的数据文件，"
                                      "请把数据文件本身放在这个位置后重新启动。")
                           .arg(QDir::toNativeSeparators(dataFilePath())));
}

// A restore that was cut off between moving the data file aside and putting the
// copy in its place leaves the data file aside: it is put back.
void recoverInterruptedRestore() {
    const QString data = dataFilePath();
    const QString previous = data + QStringLiteral(".before-restore");
    if (!QFile::exists(data) && QFile::exists(previous)) {
        QString reason;
        if (!DurableFile::rename(previous, data, false, &reason))
            throwFileError(QStringLiteral("无法将 %1 改名为 %2（%3）。").arg(previous, data, reason));
    }
    // Unfinished copies, never used; one that another copy of the program is restoring from is claimed.
    if (QFile::exists(data)) {
        const QString partial = QLatin1Char('^') + QRegularExpression::escape(QFileInfo(data).fileName()) +
                                QStringLiteral("\\.partial\\d*");
        DurableFile::removeUnclaimed(supportFolder(), QRegularExpression(partial + u'$'));
        // What SQLite kept beside a copy that is gone.
        const QRegularExpression companion(partial + QStringLiteral("(?=-(journal|wal|shm)$)"));
        for (const QString& name : QDir(supportFolder()).entryList(QDir::Files | QDir::Hidden)) {
            const QRegularExpressionMatch found = companion.match(name);
            if (found.hasMatch() && !QFile::exists(supportFolder() + found.captured(0)))
                QFile::remove(supportFolder() + name);
        }
    }
}

void setStepHook(std::function<void(Step step)> hook) {
    stepHook() = std::move(hook);
}

Outcome finishInterruptedTakeOver() {
    Outcome outcome;
    const QString checked = checkedCopyPath();
    if (!QFile::exists(checked))
        return outcome;
    if (QFile::exists(dataFilePath())) {
        // Cut off before the data file moved: the replacement is still there and is taken over anew.
        DurableFile::removeUnclaimed(
            supportFolder(),
            QRegularExpression(u'^' + QRegularExpression::escape(QFileInfo(checked).fileName()) + u'$'));
        return outcome;
    }
    QString reason;
    if (!DurableFile::rename(checked, dataFilePath(), false, &reason))
        throwFileError(QStringLiteral("无法将 %1 改名为 %2（%3）。").arg(checked, dataFilePath(), reason));
    QFile::remove(replacementFilePath());
    DataFileGate::removeCompanions(replacementFilePath());
    outcome.takenOver = true;
    outcome.movedTo = pendingMovedFile();
    return outcome;
}

Outcome takeOverReplacement(const Progress& progress) {
    Outcome outcome;
    if (!QFile::exists(replacementFilePath()))
        return outcome;
    DurableFile::FileClaim claim;
    if (const QString problem = stageReplacement(claim, progress); !problem.isEmpty()) {
        outcome.refusal = setAsideReplacement(problem);
        return outcome;
    }
    // Each step waits for the disk (every rename flushes its folders) or for the data file's
    // lock: off the window's thread as the copy, in the same order.
    OffThreadWork::run([&](const OffThreadWork::Tell&) { putInPlace(claim, outcome); }, {});
    return outcome;
}

} // namespace DataFileTakeOver
