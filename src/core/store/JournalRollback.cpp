#include "JournalRollback.h"

#include "AppError.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QDir>
#include <QFile>

namespace JournalRollback {

namespace {

AppError notRolledBack(const QString& path, const QString& why) {
    return AppError(
        QStringLiteral("数据文件“%1”旁有上次没有完成的修改（%2），无法回滚（%3）。数据文件没有移动。")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(journalOf(path)), why),
        QStringLiteral("Tenvora"), -1);
}

} // namespace

QString journalOf(const QString& path) {
    return path + QStringLiteral("-journal");
}

void holdRolledBack(Database& hold, const QString& path, const QString& supportFolder) {
    try {
        DataFileKey::open(hold, path, supportFolder);
        hold.holdExclusivelyUntilClosed();
    } catch (const AppError& error) {
        hold.close();
        if (DataFileKey::refusalOf(error, path) == DataFileKey::Refusal::Busy)
            throw DataFileKey::explained(error, supportFolder, path);
        if (QFile::exists(journalOf(path)))
            throw notRolledBack(path, error.description());
        return;
    }
    // Another copy of the program replaced the file while this one waited for it.
    if (hold.fileReplaced()) {
        hold.close();
        throw AppError(QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。"),
                       QStringLiteral("Tenvora"), -1);
    }
    if (QFile::exists(journalOf(path))) {
        hold.close();
        throw notRolledBack(path, QStringLiteral("日志文件仍在"));
    }
}

} // namespace JournalRollback
