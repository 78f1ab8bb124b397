#include "DataFile.h"

#include "AppError.h"
#include "AppState.h"
#include "DataFileKey.h"
#include "DataFileRekey.h"
#include "DataFileSchema.h"
#include "DataFileTakeOver.h"
#include "Database.h"
#include "MessageBox.h"
#include "OffThreadWork.h"
#include "ProgramEnd.h"

#include <QFile>
#include <QTimer>

namespace {

void showMovedDataFile(const QString& moved) {
    MessageBox::show(QStringLiteral("系统发现“Tenvora”数据，并已经自动备份到\n") + moved +
                         QStringLiteral("\n请从主界面“系统”--“数据恢复”中升级或恢复数据。"),
                     QMessageBox::Ok, MessageBox::Icon::Information, QStringLiteral("系统信息"));
}

// Shows what the take-over tells the user.
void tell(const DataFileTakeOver::Outcome& outcome) {
    if (!outcome.refusal.isEmpty())
        MessageBox::show(outcome.refusal, QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
    // Shown once the copy has the data file's name: a box that waits for the user holds no
    // take-over half-done (a re-key that runs meanwhile may be cut at any step).
    if (!outcome.movedTo.isEmpty())
        showMovedDataFile(outcome.movedTo);
}

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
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
        DataFileTakeOver::refuseLinkedDataFile();
        // The first opening of a file taken from outside (restored, or taken over now)
        // checks its schema once more: it is the file that will be used.
        bool fromOutside = mode == 2;
        DataFileTakeOver::Outcome finished, replaced;
        if (mode == 1) {
            DataFileTakeOver::checkSupportFolderWritable();
            DataFileTakeOver::recoverInterruptedRestore();
            finished = DataFileTakeOver::finishInterruptedTakeOver();
            try {
                replaced = DataFileTakeOver::takeOverReplacement(takeOverProgress);
            } catch (const AppError&) {
                tell(finished);
                throw;
            }
            fromOutside = finished.takenOver || replaced.takenOver;
        }
        // What the take-over did is told while the data file's key changes: the user reads
        // the boxes as the work goes on, not before it.
        const auto tellTakeOver = [&] {
            tell(finished);
            tell(replaced);
        };
        if (!QFile::exists(dataFilePath())) {
            tellTakeOver();
            MessageBox::warning(QStringLiteral("找不到数据文件，无法继续运行！"));
            ProgramEnd::request(1);
            return DataFileResult::Missing;
        }
        if (mode == 1) {
            DataFileRekey::secureDataFileWhileEventsRun(dataFilePath(), supportFolder(), rekeyProgress,
                                                        tellTakeOver);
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
