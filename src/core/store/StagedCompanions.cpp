#include "StagedCompanions.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StagedCompanions {

namespace {

QString walOf(const QString& path) {
    return path + QStringLiteral("-wal");
}

} // namespace

bool stageJournal(const QString& source, const QString& staged, QString* reason) {
    const QString journal = source + QStringLiteral("-journal");
    QFile::remove(staged + QStringLiteral("-journal"));
    if (!QFileInfo(journal).isFile() || QFileInfo(journal).size() == 0)
        return true;
    return DurableFile::copyNew(journal, staged + QStringLiteral("-journal"), reason);
}

bool walIsForeign(const QString& source, const QString& staged, const QString& supportFolder) {
    if (!QFileInfo(walOf(source)).isFile() || QFileInfo(walOf(source)).size() == 0)
        return false;
    QFile::remove(walOf(staged));
    QFile::remove(staged + QStringLiteral("-shm"));
    try {
        Database alone;
        DataFileKey::openForReading(alone, staged, supportFolder);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

QString foreignWalText(const QString& source) {
    return QStringLiteral(
               "该文件旁的日志文件“%1”不属于该文件（它是另一个数据库的日志）。请移走该日志文件后再试。")
        .arg(QDir::toNativeSeparators(walOf(source)));
}

} // namespace StagedCompanions
