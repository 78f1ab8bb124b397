#include "DataFile.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "Clock.h"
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
    if (QFile::exists(data))
        DurableFile::removeUnclaimed(
            supportFolder(),
            QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QFileInfo(data).fileName()) +
                               QStringLiteral("\\.partial\\d*$")));
}

// A replacement that cannot serve is renamed so that it is not tried again, and
// the data file stays.
void setAsideReplacement(const QString& why) {
    const QString bad = replacementFilePath() + QStringLiteral(".unusable-") +
                        currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH_mm_ss"));
    QString text = QStringLiteral("替换数据文件“%1”无法使用：%2\n\n")
                       .arg(QDir::toNativeSeparators(replacementFilePath()), why);
    if (QFile::rename(replacementFilePath(), bad))
        text += QStringLiteral("该文件已改名为“%1”。").arg(QDir::toNativeSeparators(bad));
    else
        text += QStringLiteral("该文件无法改名，请将它移走。");
    MessageBox::show(text + QStringLiteral("系统继续使用原来的数据文件。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("警告"));
}

// Proves the replacement before anything moves: it opens with the key and holds a whole data
// file of the program's own schema.
bool replacementUsable() {
    try {
        Database copy;
        DataFileKey::openForReading(copy, replacementFilePath(), supportFolder());
        checkDataFileContents(copy, true);
        checkDataFileSchema(copy);
    } catch (const AppError& error) {
        setAsideReplacement(error.description());
        return false;
    }
    return true;
}

// A replacement data file dropped into Support/ becomes the data file; the old
// one is moved aside and the main window later offers to restore from it. True
// when the replacement was taken over.
bool takeOverReplacement() {
    if (!QFile::exists(replacementFilePath()) || !replacementUsable())
        return false;
    QString reason;
    if (QFile::exists(dataFilePath())) {
        const QString moved = movedDataFilePath(QDir::homePath(), currentDateTime());
        if (QFile::exists(moved))
            throwFileError(QStringLiteral("无法移动数据文件：%1 已经存在。").arg(moved));
        if (!DurableFile::rename(dataFilePath(), moved, false, &reason))
            throwFileError(QStringLiteral("无法将数据文件移动到 %1。").arg(moved));
        MessageBox::show(QStringLiteral("系统发现“Tenvora”数据，并已经自动备份到\n") + moved +
                             QStringLiteral("\n请从主界面“系统”--“数据恢复”中升级或恢复数据。"),
                         QMessageBox::Ok, MessageBox::Icon::Information, QStringLiteral("系统信息"));
        QSaveFile marker(newMarkerPath());
        if (!marker.open(QIODevice::WriteOnly) ||
            marker.write((QStringLiteral("\"") + moved + QStringLiteral("\"\r\n")).toUtf8()) < 0 ||
            !marker.commit()) {
            // Without the marker nobody would be offered the moved data: put it back.
            DurableFile::rename(moved, dataFilePath(), false);
            throwFileError(QStringLiteral("无法写入文件 %1。").arg(newMarkerPath()));
        }
    }
    if (QFile::exists(replacementFilePath()) &&
        !DurableFile::rename(replacementFilePath(), dataFilePath(), false, &reason))
        throwFileError(QStringLiteral("无法将 %1 改名为 %2。").arg(replacementFilePath(), dataFilePath()));
    return true;
}

} // namespace

DataFileResult openDataFile(std::unique_ptr<Database>& connection, int mode, QTimer* splashTimer,
                            const DataFileRekey::Progress& rekeyProgress) {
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
            fromOutside = takeOverReplacement();
        }
        if (!QFile::exists(dataFilePath())) {
            MessageBox::warning(QStringLiteral("找不到数据文件，无法继续运行！"));
            ProgramEnd::request(1);
            return DataFileResult::Missing;
        }
        if (mode == 1)
            DataFileRekey::secureDataFileWhileEventsRun(dataFilePath(), supportFolder(), rekeyProgress);
        // Off the window's thread: a file that another copy holds is waited for with the
        // start's window painted.
        OffThreadWork::run(
            [&](const OffThreadWork::Tell&) {
                DataFileKey::open(*connection, dataFilePath(), supportFolder());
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
