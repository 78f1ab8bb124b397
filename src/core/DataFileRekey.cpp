#include "DataFileRekey.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace DataFileRekey {

namespace {

bool opensWith(const QString& path, const QByteArray& key) {
    try {
        Database db;
        db.openForReading(path, key);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void removeStaged(const QString& staged) {
    QFile::remove(staged);
    QFile::remove(staged + QStringLiteral("-journal"));
}

bool syncFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// The install's key: the one in the INI file, or a new one written there first.
QByteArray installKey(const QString& supportFolder) {
    const QByteArray own = DataFileKey::configured(supportFolder);
    if (!own.isEmpty() && own != DataFileKey::builtIn())
        return own;
    const QByteArray made = DataFileKey::makeRandom();
    DataFileKey::store(supportFolder, made);
    return made;
}

} // namespace

QString stagedPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".rekey");
}

bool secureDataFile(const QString& dataFile, const QString& supportFolder) {
    const QByteArray own = DataFileKey::configured(supportFolder);
    if (!own.isEmpty() && own != DataFileKey::builtIn() && opensWith(dataFile, own))
        return true;
    const QString staged = stagedPath(dataFile);
    removeStaged(staged); // left by a start that was cut off
    try {
        // Held from the copy to the rename: no other copy of the program changes
        // the file meanwhile, and a hot journal is rolled back before the copy.
        QFile source(dataFile); // outlives `hold`: closing it would drop the lock
        if (!source.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取数据文件"), QStringLiteral("DataFileRekey"), -1);
        Database hold;
        hold.open(dataFile, DataFileKey::builtIn());
        hold.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
        const QByteArray key = installKey(supportFolder);
        if (!DurableFile::copyNew(source, staged))
            throw AppError(QStringLiteral("无法复制数据文件"), QStringLiteral("DataFileRekey"), -1);
        {
            Database copy;
            copy.open(staged, DataFileKey::builtIn());
            copy.rekey(key);
        }
        {
            Database check;
            check.openForReading(staged, key);
            checkDataFileContents(check, true);
        }
        if (!syncFile(staged) || !DurableFile::rename(staged, dataFile, true))
            throw AppError(QStringLiteral("无法替换数据文件"), QStringLiteral("DataFileRekey"), -1);
        return true;
    } catch (const AppError&) {
        // The data file is as it was and still opens with the built-in key.
        removeStaged(staged);
        return false;
    }
}

} // namespace DataFileRekey
