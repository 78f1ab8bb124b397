#include "DataRestore.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "BackupEngine.h"
#include "ChangesRefused.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "DataFileSchema.h"
#include "Database.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "OffThreadWork.h"
#include "OperationLog.h"
#include "RestoreProgress.h"
#include "Session.h"
#include "StagedCompanions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kInUse = QStringLiteral(
    "数据文件正在被其他程序使用，或上次的修改没有完成，数据没有恢复。请关闭其他使用该数据文件的程序后再试。");

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

// Where the chosen copy waits beside the data file until it takes its name: a name
// of this copy of the program's own, claimed while it waits, so that another copy's
// restore or start-up leaves it alone. A start-up after a crash removes it.
QString stagedPath() {
    return dataFilePath() + QStringLiteral(".partial") + QString::number(::getpid());
}

DurableFile::FileClaim stagedClaim;

void removeStaged() {
    QFile::remove(stagedPath());
    DataFileGate::removeCompanions(stagedPath());
    stagedClaim.release();
}

// The staged copy is as large as the data file: the system frees its room on the disk as
// its last descriptor closes, which held the window's thread half a second with the disk
// busy. The window goes on painting meanwhile.
void removeStagedOffTheWindowsThread() {
    OffThreadWork::run([](const OffThreadWork::Tell&) { removeStaged(); }, {});
}

// The restore's log entry, through a connection of its own on a thread of its own: its
// commit's flush waits for the disk, which the window's thread never does.
void writeLogOffTheWindowsThread(const Session& session, const QString& text, int type) {
    if (!session.connected())
        return;
    const QString userName = session.userName();
    const QDateTime when = currentDateTime();
    std::function<void(Database&)> openWriter;
    try {
        openWriter = session.db().writingOpener();
    } catch (const AppError&) {
        return; // the log is best effort, as for every entry
    }
    OffThreadWork::run(
        [&](const OffThreadWork::Tell&) {
            try {
                Database writer;
                openWriter(writer);
                writeLogEntry(writer, text, type, userName, when);
            } catch (const AppError&) {
            }
        },
        {});
}

// Where each part of a step ends, in thousandths of the step: the check reads every
// page, decrypts it and compares every index with its table, several times the work of a copy.
constexpr int kStagedCopyEnd = 200;
constexpr int kKeptCopyEnd = 900;

// `done` of `total` as a share between `from` and `to` thousandths.
int share(int from, int to, qint64 done, qint64 total) {
    return total > 0 ? from + int((to - from) * std::min(done, total) / total) : from;
}

// The restored file, read only, so that nothing can be rolled into it before it is proved.
bool readsAsDataFile(const QString& path) {
    try {
        Database restored;
        DataFileKey::openForReading(restored, path, supportFolder());
        checkDataFileContents(restored, false);
        checkDataFileSchema(restored);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void refuse(const QString& text) {
    MessageBox::error(text, QStringLiteral("错误"));
}

// Thrown through the copy and the check when the user asked to stop them.
struct Cancelled {};

std::function<void(int)>& checkHook() {
    static std::function<void(int)> hook;
    return hook;
}

// Copies the chosen file (with its journal and WAL) beside the data file and proves the
// copy; off the window's thread. Empty when it can serve; otherwise why not, and nothing is
// left behind. What `tell` throws stops it, nothing left behind either.
QString stageAndCheck(const QString& chosen, const OffThreadWork::Tell& tell) {
    tell(0);
    QString reason;
    DurableFile::CopySide failed = DurableFile::CopySide::None;
    try {
        if (!DurableFile::copyNew(
                chosen, stagedPath(), &reason, &failed, &stagedClaim,
                [&](qint64 done, qint64 total) { tell(share(0, kStagedCopyEnd, done, total)); }))
            return failed == DurableFile::CopySide::Source
                       ? QStringLiteral("无法读取所选文件“") + chosen + QStringLiteral("”（") + reason +
                             QStringLiteral("），数据没有恢复。")
                       : QStringLiteral("无法在数据文件所在的文件夹中写入所选文件的副本“") + stagedPath() +
                             QStringLiteral("”（") + reason + QStringLiteral("），数据没有恢复。");
        // A journal beside the chosen file holds a change cut off in it: the gate's opening
        // rolls it back into the copy.
        if (!StagedCompanions::stageJournal(chosen, stagedPath(), &reason)) {
            removeStaged();
            return QStringLiteral("无法读取所选文件的日志“") + chosen + QStringLiteral("-journal”（") +
                   reason + QStringLiteral("），数据没有恢复。");
        }
        // A WAL beside the chosen file holds its newest rows: the gate folds them in.
        if (!DataFileGate::stageWal(chosen, stagedPath(), &reason)) {
            removeStaged();
            return QStringLiteral("无法读取所选文件的日志“") + chosen + QStringLiteral("-wal”（") + reason +
                   QStringLiteral("），数据没有恢复。");
        }
        DataFileGate::admit(stagedPath(), supportFolder(), [&](int permille) {
            tell(kStagedCopyEnd + (1000 - kStagedCopyEnd) * permille / 1000);
        });
    } catch (const AppError& error) {
        const bool foreignWal = StagedCompanions::walIsForeign(chosen, stagedPath(), supportFolder());
        removeStaged();
        return QStringLiteral("所选文件不能用于恢复：") +
               (foreignWal ? StagedCompanions::foreignWalText(chosen) : error.description());
    } catch (...) {
        removeStaged();
        throw;
    }
    // The check reads the pages in use, not the free ones: its end is told when it ends.
    tell(1000);
    return {};
}

// Whether `chosen` is the data file under another name (a hard link to it, say): told
// by the file itself, its device and inode, not by its path. Copying it would also
// close a descriptor of the data file, which drops every lock the program holds on it.
bool isTheDataFile(const QString& chosen) {
    struct stat chosenStatus {};
    struct stat dataStatus {};
    return ::stat(QFile::encodeName(chosen).constData(), &chosenStatus) == 0 &&
           ::stat(QFile::encodeName(dataFilePath()).constData(), &dataStatus) == 0 &&
           chosenStatus.st_dev == dataStatus.st_dev && chosenStatus.st_ino == dataStatus.st_ino;
}

// Takes the chosen file beside the data file and proves it, so that what was
// checked is exactly what takes the data file's place. False after telling why.
bool stageCopy(const QString& chosen, RestoreProgress& window) {
    if (BackupEngine::isForbiddenTarget(chosen) || isTheDataFile(chosen)) {
        refuse(QStringLiteral("所选文件是系统正在使用的数据文件，不能用于恢复。"));
        return false;
    }
    removeStagedOffTheWindowsThread();
    QString problem;
    bool cancelled = false;
    // Shown, and so modal, before the user's input is let through: only 取消 can take it.
    window.offerCancel(true);
    window.showStep(QStringLiteral("正在复制所选文件..."), 0);
    // The user's 取消 reaches the window while the work runs; the work stops at its next step.
    OffThreadWork::run(
        [&](const OffThreadWork::Tell& tell) {
            try {
                problem = stageAndCheck(chosen, [&](int permille) {
                    if (checkHook())
                        checkHook()(permille);
                    if (window.cancelRequested())
                        throw Cancelled();
                    tell(permille);
                });
            } catch (const Cancelled&) {
                cancelled = true;
            }
        },
        [&](int permille) {
            window.showStep(permille < kStagedCopyEnd ? QStringLiteral("正在复制所选文件...")
                                                      : QStringLiteral("正在检查所选文件..."),
                            permille);
        },
        OffThreadWork::Input::Handled);
    window.offerCancel(false);
    window.hide();
    if (cancelled)
        return false;
    if (!problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    return true;
}

bool confirmed(const QString& chosen, const QString& keep) {
    return MessageBox::show(QStringLiteral("恢复数据将用“") + chosen +
                                QStringLiteral("”替换现在的全部数据。\n\n现在的数据会先保存到“") + keep +
                                QStringLiteral("”。\n\n确实要恢复吗？"),
                            QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                            QStringLiteral("恢复数据"), QMessageBox::No) == QMessageBox::Yes;
}

// The steps after the data file is held, off the window's thread: keeps the present
// data, renames the staged copy over the data file and proves the result. An empty
// result means the copy is in place; otherwise the data file holds the present data
// again and the text says which step failed.
QString replaceHeldDataFile(QFile& present, const QString& keep, const OffThreadWork::Tell& tell) {
    tell(0);
    try {
        BackupEngine::placeCheckedCopy(present, keep, false, [&](qint64 done, qint64 total) {
            tell(share(0, kKeptCopyEnd, done, total));
        });
    } catch (const AppError& error) {
        return QStringLiteral("无法保存现在的数据到“") + keep + QStringLiteral("”，数据没有恢复：") +
               error.description();
    }
    tell(kKeptCopyEnd);
    QString reason;
    // Let go before the copy becomes the data file: closing the claim's descriptor
    // afterwards would drop the database's own locks on it.
    stagedClaim.release();
    if (!DurableFile::rename(stagedPath(), dataFilePath(), true, &reason))
        return QStringLiteral("无法替换数据文件（") + reason + QStringLiteral("），现在的数据没有改变。");
    if (readsAsDataFile(dataFilePath())) {
        tell(1000);
        return QString();
    }
    if (!DurableFile::copyOver(keep, dataFilePath(), &reason))
        return QStringLiteral("恢复后的数据文件无法打开，也无法放回原来的数据（") + reason +
               QStringLiteral("）。原来的数据保存在“") + keep + QStringLiteral("”。");
    return QStringLiteral("恢复后的数据文件无法打开，已放回原来的数据。");
}

// Holds the data file from the copy of the present data to the last rename, so that
// no other copy of the program can change it meanwhile or leave a journal that the
// restored file would take for its own.
QString replaceDataFile(Database& db, const QString& keep, RestoreProgress& window) {
    try {
        FileHold hold(db, FileHold::Kind::Exclusive);
        // Another copy of the program restored meanwhile: its file is not this one's to replace.
        if (db.fileReplaced())
            return kInUse;
        QFile present;
        try {
            BackupEngine::openDataFileToCopy(present);
        } catch (const AppError& error) {
            window.hide();
            return error.description() + QStringLiteral("数据没有恢复。");
        }
        const ChangesRefused refused(db);
        QString failure;
        OffThreadWork::run(
            [&](const OffThreadWork::Tell& tell) { failure = replaceHeldDataFile(present, keep, tell); },
            [&](int permille) {
                window.showStep(permille < kKeptCopyEnd ? QStringLiteral("正在保存现在的数据...")
                                                        : QStringLiteral("正在替换数据文件..."),
                                permille);
            });
        window.hide();
        return failure;
    } catch (const AppError& error) {
        window.hide();
        if (isFileBusy(error))
            return kInUse;
        return QStringLiteral("无法锁定数据文件（") + error.description() +
               QStringLiteral("），数据没有恢复。");
    }
}

} // namespace

void setRestoreCheckHookForTesting(std::function<void(int permille)> hook) {
    checkHook() = std::move(hook);
}

bool restoreDataFile(QWidget* parent, const Session& session, const QString& suggestedCopy) {
    if (session.userLevel() != SuperAdministrator) {
        MessageBox::warning(QStringLiteral("只有超级管理员才能恢复数据！"), QStringLiteral("警告"));
        return false;
    }
    // Without a suggested copy the dialog opens where backups were last looked for, else at home.
    const QString chosen = FileDialogs::openFileName(parent, QStringLiteral("恢复数据"), suggestedCopy,
                                                     QStringLiteral("Tenvora数据格式(*.KVB);;所有文件(*)"));
    RestoreProgress window(parent);
    if (chosen.isEmpty() || !stageCopy(chosen, window))
        return false;
    const QString keep = movedDataFilePath(QDir::homePath(), currentDateTime());
    if (!confirmed(chosen, keep)) {
        removeStagedOffTheWindowsThread();
        return false;
    }
    if (BackupEngine::savingUnderWay(session.db())) {
        removeStagedOffTheWindowsThread();
        MessageBox::warning(QStringLiteral("数据正在保存中，请稍后再恢复。"));
        return false;
    }

    // A restore cut off earlier left its unfinished copy of the present data.
    OffThreadWork::run(
        [](const OffThreadWork::Tell&) { BackupEngine::removeStalePartials(QDir::homePath()); }, {});
    const QString failure = replaceDataFile(session.db(), keep, window);
    removeStagedOffTheWindowsThread();
    // The connection on the former file frees its page cache as it closes, a while at a
    // large register: it closes off the window's thread once its place is taken. Its file
    // is no longer the data file, so closing it drops no lock on the restored one.
    std::unique_ptr<Database> previous = std::move(session.connectionSlot());
    session.connectionSlot() = std::make_unique<Database>();
    session.connectionSlot()->setBusyTimeout(previous->busyTimeout());
    const DataFileResult reopened = openDataFile(session.connectionSlot(), 2);
    OffThreadWork::run([&previous](const OffThreadWork::Tell&) { previous.reset(); }, {});
    if (reopened != DataFileResult::Opened)
        return false; // the program is ending
    if (!failure.isEmpty()) {
        writeLogOffTheWindowsThread(
            session, QStringLiteral("恢复数据失败，来自“") + chosen + QStringLiteral("”：") + failure,
            LogError);
        refuse(failure);
        return false;
    }
    QFile::remove(newMarkerPath());
    writeLogOffTheWindowsThread(session, QStringLiteral("恢复数据，来自“") + chosen + QStringLiteral("”"),
                                LogMessage);
    MessageBox::information(QStringLiteral("数据恢复成功。恢复前的数据已保存到“") + keep +
                                QStringLiteral("”。\n\n系统将重新登录，以读取恢复后的数据。"),
                            QStringLiteral("恢复数据"));
    return true;
}
