#include "DataFile.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "DataFileRekey.h"
#include "DataFileSchema.h"
#include "Database.h"
#include "MessageBox.h"
#include "OffThreadWork.h"
#include "ProgramEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <unistd.h>

namespace {

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

void throwFileError(const QString& description) {
    throw AppError(description, QStringLiteral("Tenvora"), -1);
}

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

// A replacement that cannot serve is renamed so that it is not tried again, and
// the data file stays. Its WAL, holding its newest rows, goes with it.
void setAsideReplacement(const QString& why) {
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
    MessageBox::show(text + QStringLiteral("系统继续使用原来的数据文件。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("警告"));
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

// Copies the replacement (with its WAL) beside the data file and proves the copy through the
// gate of every file from outside, off the window's thread; the replacement itself is only
// read. Empty when the copy can serve; otherwise why not, and the copy is gone.
QString stageReplacement(DurableFile::FileClaim& claim, const TakeOverProgress& progress) {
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
                !DataFileGate::stageWal(replacementFilePath(), stagedReplacementPath(), &reason)) {
                problem = QStringLiteral("无法复制该文件（%1）。").arg(reason);
                return;
            }
            try {
                DataFileGate::admit(stagedReplacementPath(), supportFolder(), [&](int permille) {
                    tell(kCopyEnd + (1000 - kCopyEnd) * permille / 1000);
                });
            } catch (const AppError& error) {
                problem = error.description();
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

// A replacement data file dropped into Support/ becomes the data file; the old
// one is moved aside and the main window later offers to restore from it. True
// when the replacement was taken over.
bool takeOverReplacement(const TakeOverProgress& progress) {
    if (!QFile::exists(replacementFilePath()))
        return false;
    DurableFile::FileClaim claim;
    if (const QString problem = stageReplacement(claim, progress); !problem.isEmpty()) {
        setAsideReplacement(problem);
        return false;
    }
    QString reason;
    if (QFile::exists(dataFilePath())) {
        const QString moved = movedDataFilePath(QDir::homePath(), currentDateTime());
        const auto fail = [&](const QString& text) {
            removeStagedReplacement(claim);
            throwFileError(text);
        };
        if (QFile::exists(moved))
            fail(QStringLiteral("无法移动数据文件：%1 已经存在。").arg(moved));
        if (!DurableFile::rename(dataFilePath(), moved, false, &reason))
            fail(QStringLiteral("无法将数据文件移动到 %1。").arg(moved));
        MessageBox::show(QStringLiteral("系统发现“Tenvora”数据，并已经自动备份到\n") + moved +
                             QStringLiteral("\n请从主界面“系统”--“数据恢复”中升级或恢复数据。"),
                         QMessageBox::Ok, MessageBox::Icon::Information, QStringLiteral("系统信息"));
        QSaveFile marker(newMarkerPath());
        if (!marker.open(QIODevice::WriteOnly) ||
            marker.write((QStringLiteral("\"") + moved + QStringLiteral("\"\r\n")).toUtf8()) < 0 ||
            !marker.commit()) {
            // Without the marker nobody would be offered the moved data: put it back.
            DurableFile::rename(moved, dataFilePath(), false);
            fail(QStringLiteral("无法写入文件 %1。").arg(newMarkerPath()));
        }
    }
    // Let go before the copy becomes the data file: closing the claim's descriptor
    // afterwards would drop the database's own locks on it.
    claim.release();
    if (!DurableFile::rename(stagedReplacementPath(), dataFilePath(), false, &reason)) {
        removeStagedReplacement(claim);
        throwFileError(QStringLiteral("无法将 %1 改名为 %2。").arg(replacementFilePath(), dataFilePath()));
    }
    // The proved copy is the data file now: the replacement and what SQLite kept beside it
    // are no longer needed, nor what the data file moved aside kept beside it.
    QFile::remove(replacementFilePath());
    DataFileGate::removeCompanions(replacementFilePath());
    QFile::remove(dataFilePath() + QStringLiteral("-wal"));
    QFile::remove(dataFilePath() + QStringLiteral("-shm"));
    return true;
}

} // namespace

DataFileResult openDataFile(std::unique_ptr<Database>& connection, int mode, QTimer* splashTimer,
                            const DataFileRekey::Progress& rekeyProgress,
                            const TakeOverProgress& takeOverProgress) {
    // The connection opened again waits for other copies' locks as long as before.
    const int busyTimeout = connection->busyTimeout();
    connection = std::make_unique<Database>();
    connection->setBusyTimeout(busyTimeout);
    const bool timerWasActive = splashTimer && splashTimer->isActive();
    if (splashTimer)
        splashTimer->stop();

    try {
        refuseLinkedDataFile();
        // The first opening of a file taken from outside (restored, or taken over now)
        // checks its schema once more: it is the file that will be used.
        bool fromOutside = mode == 2;
        if (mode == 1) {
            checkSupportFolderWritable();
            recoverInterruptedRestore();
            fromOutside = takeOverReplacement(takeOverProgress);
        }
        if (!QFile::exists(dataFilePath())) {
            MessageBox::warning(QStringLiteral("找不到数据文件，无法继续运行！"));
            ProgramEnd::request(1);
            return DataFileResult::Missing;
        }
        if (mode == 1) {
            DataFileRekey::secureDataFileWhileEventsRun(dataFilePath(), supportFolder(), rekeyProgress);
            // A re-key's new file that once stood in WAL mode kept its files beside it.
            QFile::remove(DataFileRekey::stagedPath(dataFilePath()) + QStringLiteral("-wal"));
            QFile::remove(DataFileRekey::stagedPath(dataFilePath()) + QStringLiteral("-shm"));
        }
        // Off the window's thread: a file that another copy holds is waited for with the
        // start's window painted.
        OffThreadWork::run(
            [&](const OffThreadWork::Tell&) {
                DataFileKey::open(*connection, dataFilePath(), supportFolder());
                connection->prepareReadingKey();
            },
            {});
        try {
            checkDataFileContents(*connection, false);
            if (fromOutside)
                checkDataFileSchema(*connection);
        } catch (const AppError&) {
            connection->close();
            throw;
        }
    } catch (const AppError& error) {
        MessageBox::error(error.description(), QStringLiteral("错误"));
        if (mode == 2) {
            MessageBox::error(
                QStringLiteral(
                    "数据文件无法重新打开，为避免数据丢失，系统将退出。请检查数据文件后重新启动。"),
                QStringLiteral("错误"));
            ProgramEnd::request(1);
        }
        return DataFileResult::Failed;
    }
    if (timerWasActive)
        splashTimer->start();
    return DataFileResult::Opened;
}
