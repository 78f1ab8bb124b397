#include "DataFile.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "Clock.h"
#include "DataFileKey.h"
#include "MessageBox.h"
#include "ProgramEnd.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

void throwFileError(const QString& description) {
    throw AppError(description, QStringLiteral("Tenvora"), -1);
}

// A replacement data file dropped into Support/ becomes the data file; the old
// one is moved aside and the main window later offers to restore from it.
void takeOverReplacement() {
    if (!QFile::exists(replacementFilePath()))
        return;
    if (QFile::exists(dataFilePath())) {
        const QString moved = movedDataFilePath(QDir::homePath(), currentDateTime());
        if (QFile::exists(moved))
            throwFileError(QStringLiteral("无法移动数据文件：%1 已经存在。").arg(moved));
        if (!QFile::rename(dataFilePath(), moved))
            throwFileError(QStringLiteral("无法将数据文件移动到 %1。").arg(moved));
        MessageBox::show(QStringLiteral("系统发现“Tenvora”数据，并已经自动备份到\n") + moved +
                             QStringLiteral("\n请从主界面“系统”--“数据恢复”中升级或恢复数据。"),
                         QMessageBox::Ok, MessageBox::Icon::Information, QStringLiteral("系统信息"));
        QSaveFile marker(newMarkerPath());
        if (!marker.open(QIODevice::WriteOnly) ||
            marker.write((QStringLiteral("\"") + moved + QStringLiteral("\"\r\n")).toUtf8()) < 0 ||
            !marker.commit()) {
            // Without the marker nobody would be offered the moved data: put it back.
            QFile::rename(moved, dataFilePath());
            throwFileError(QStringLiteral("无法写入文件 %1。").arg(newMarkerPath()));
        }
    }
    if (QFile::exists(replacementFilePath()) && !QFile::rename(replacementFilePath(), dataFilePath()))
        throwFileError(QStringLiteral("无法将 %1 改名为 %2。").arg(replacementFilePath(), dataFilePath()));
}

} // namespace

void setAppPath() {
    appPath = AppFolders::programFolder();
}

QString dataFilePath() {
    return supportFolder() + QStringLiteral("Kelvaro.Dll");
}

QString replacementFilePath() {
    return supportFolder() + QStringLiteral("Kelvaro_New.Dll");
}

QString newMarkerPath() {
    return supportFolder() + QStringLiteral("New.TXT");
}

QString readNewMarker() {
    QFile file(newMarkerPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    if (text.startsWith(u'"')) {
        const int close = text.indexOf(u'"', 1);
        return (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
    }
    static const QRegularExpression end(QStringLiteral("[,\\r\\n]"));
    const int stop = text.indexOf(end);
    return (stop < 0 ? text : text.left(stop)).trimmed();
}

QString movedDataFilePath(const QString& homeFolder, const QDateTime& moment) {
    return AppFolders::withTrailingSeparator(homeFolder) + QStringLiteral("Kelvaro") +
           moment.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) + QStringLiteral(".KVB");
}

DataFileResult openDataFile(int mode, QTimer* splashTimer) {
    dbConn = std::make_unique<Database>();
    const bool timerWasActive = splashTimer && splashTimer->isActive();
    if (splashTimer)
        splashTimer->stop();

    try {
        if (mode == 1)
            takeOverReplacement();
        if (!QFile::exists(dataFilePath())) {
            MessageBox::warning(QStringLiteral("找不到数据文件，无法继续运行！"));
            ProgramEnd::request(1);
            return DataFileResult::Missing;
        }
        dbConn->open(dataFilePath(), DataFileKey::forSupportFolder(supportFolder()));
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
