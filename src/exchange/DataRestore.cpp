#include "DataRestore.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "Database.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "OperationLog.h"

#include <QDir>
#include <QFile>

namespace {

// Reads the copy with the data-file key; an error says why it cannot serve.
void checkCopy(const QString& path) {
    Database copy;
    copy.openForReading(path, DataFileKey::forSupportFolder(appPath + QStringLiteral("Support/")));
    copy.query(QStringLiteral("SELECT Version FROM publicSet LIMIT 1"));
    copy.query(QStringLiteral("SELECT count(*) FROM Users"));
}

// The chosen copy takes the data file's name in one rename: whatever happens, the
// name holds either the present data or the whole copy.
bool replaceDataFile(const QString& copyPath) {
    return DurableFile::copyOver(copyPath, dataFilePath());
}

} // namespace

bool restoreDataFile(QWidget* parent, const QString& suggestedCopy) {
    if (currUserLevel != SuperAdministrator) {
        MessageBox::warning(QStringLiteral("只有超级管理员才能恢复数据！"), QStringLiteral("警告"));
        return false;
    }
    const QString start = suggestedCopy.isEmpty() ? QDir::homePath() : suggestedCopy;
    const QString chosen = FileDialogs::openFileName(parent, QStringLiteral("恢复数据"), start,
                                                     QStringLiteral("Tenvora数据格式(*.KVB)"));
    if (chosen.isEmpty())
        return false;
    try {
        checkCopy(chosen);
    } catch (const AppError& error) {
        MessageBox::error(QStringLiteral("所选文件不能用于恢复：") + error.description(),
                          QStringLiteral("错误"));
        return false;
    }
    const QString keep = movedDataFilePath(QDir::homePath(), currentDateTime());
    if (MessageBox::show(QStringLiteral("恢复数据将用“") + chosen +
                             QStringLiteral("”替换现在的全部数据。\n\n现在的数据会先保存到“") + keep +
                             QStringLiteral("”。\n\n确实要恢复吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("恢复数据"), QMessageBox::No) != QMessageBox::Yes)
        return false;

    if (dbConn->inTransaction()) {
        MessageBox::warning(QStringLiteral("数据正在保存中，请稍后再恢复。"));
        return false;
    }
    dbConn->close();
    const bool kept = !QFile::exists(keep) && DurableFile::copyNew(dataFilePath(), keep);
    const bool replaced = kept && replaceDataFile(chosen);
    if (openDataFile(2) != DataFileResult::Opened)
        return false; // the program is ending
    if (!replaced) {
        MessageBox::error(kept ? QStringLiteral("无法替换数据文件，现在的数据没有改变。")
                               : QStringLiteral("无法保存现在的数据到“") + keep +
                                     QStringLiteral("”，数据没有恢复。"),
                          QStringLiteral("错误"));
        return false;
    }
    QFile::remove(newMarkerPath());
    writeLog(QStringLiteral("恢复数据，来自“") + chosen + QStringLiteral("”"), LogMessage);
    MessageBox::information(QStringLiteral("数据恢复成功。恢复前的数据已保存到“") + keep +
                                QStringLiteral("”。\n\n系统将重新登录，以读取恢复后的数据。"),
                            QStringLiteral("恢复数据"));
    return true;
}
