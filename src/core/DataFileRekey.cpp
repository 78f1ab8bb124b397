#include "DataFileRekey.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DataFileRekey {

namespace {

const QString kSource = QStringLiteral("DataFileRekey");

// Another copy of the program that re-keys the file replaces it once; a file still
// replaced after that many tries is being changed by something else.
constexpr int kAttempts = 3;

AppError rekeyError(const QString& description) {
    return AppError(description, kSource, -1);
}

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

std::pair<quint64, quint64> identity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

// The install's key: the one in the INI file, or a new one written there first.
QByteArray installKey(const QString& supportFolder) {
    const QByteArray own = DataFileKey::configured(supportFolder);
    if (!own.isEmpty())
        return own;
    const QByteArray made = DataFileKey::makeRandom();
    DataFileKey::store(supportFolder, made);
    return made;
}

// Re-keys the data file that `hold` holds exclusively, through `source`, a descriptor of the same file.
void rekeyHeldFile(QFile& source, const QString& dataFile, const QString& supportFolder) {
    const QString staged = stagedPath(dataFile);
    // Only a copy of the program that holds the data file works on the staged copy: one
    // found now was left by a start that was cut off.
    removeStaged(staged);
    try {
        const QByteArray key = installKey(supportFolder);
        QString reason;
        if (!DurableFile::copyNew(source, staged, &reason))
            throw rekeyError(QStringLiteral("无法复制数据文件以更换密钥（%1）。").arg(reason));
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
        if (!syncFile(staged) || !DurableFile::rename(staged, dataFile, true, &reason))
            throw rekeyError(QStringLiteral("无法替换数据文件以更换密钥（%1）。").arg(reason));
    } catch (const AppError&) {
        // The data file is as it was and still opens with the built-in key.
        removeStaged(staged);
        throw;
    }
}

} // namespace

QString stagedPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".rekey");
}

void secureDataFile(const QString& dataFile, const QString& supportFolder) {
    for (int attempt = 1;; ++attempt) {
        const QByteArray own = DataFileKey::configured(supportFolder);
        if (!own.isEmpty() && opensWith(dataFile, own))
            return;
        const auto identityBefore = identity(dataFile);
        // Held from the first step to the rename: no other copy of the program changes
        // the file or works on the staged copy meanwhile, and a hot journal is rolled
        // back before the copy. `source` outlives `hold`: closing it would drop the lock.
        QFile source(dataFile);
        Database hold;
        try {
            hold.open(dataFile, DataFileKey::builtIn());
            hold.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
        } catch (const AppError& error) {
            // Another copy of the program gave the file its key meanwhile: look again.
            const bool changed =
                identity(dataFile) != identityBefore || DataFileKey::configured(supportFolder) != own;
            if (changed && attempt < kAttempts)
                continue;
            throw DataFileKey::explained(error, supportFolder);
        }
        // The lock was had on a file that another copy of the program has since re-keyed and renamed over it.
        if (hold.fileReplaced()) {
            if (attempt < kAttempts)
                continue;
            throw rekeyError(QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。"));
        }
        if (!source.open(QIODevice::ReadOnly))
            throw rekeyError(QStringLiteral("无法读取数据文件（%1）。").arg(source.errorString()));
        rekeyHeldFile(source, dataFile, supportFolder);
        return;
    }
}

} // namespace DataFileRekey
