/*
 * Resolves the folders the program works in, each as a text ending in '/'. programFolder gives the
 * folder set for tests, or else the executable's folder. privateTempFolder tries a folder under
 * the user's cache, then a per-user folder under the system temp. It takes the first that
 * ensurePrivateFolder accepts: an existing directory owned by the effective user, or one it
 * creates with mode 0700.
 */
#include "AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace AppFolders {

QString withTrailingSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

namespace {
QString testProgramFolder;
} // namespace

QString programFolder() {
    if (!testProgramFolder.isEmpty())
        return withTrailingSeparator(testProgramFolder);
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void setProgramFolderForTesting(const QString& folder) {
    testProgramFolder = folder;
}

bool ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // lstat does not follow links, so a link at the path fails the directory check below.
    if (lstat(native.constData(), &info) != 0) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        if (mkdir(native.constData(), 0700) != 0)
            return false;
        // Read again after mkdir so the checks below see the new folder.
        if (lstat(native.constData(), &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Any group or other bit, as in 0755, is cut back to 0700.
    if ((info.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString privateTempFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString folder = cache + QStringLiteral("/Tenvora/temp");
        if (ensurePrivateFolder(folder))
            return withTrailingSeparator(folder);
    }
    // The user ID in the name keeps users apart in a shared temp folder.
    const QString fallback = QDir::tempPath() + QStringLiteral("/tenvora-%1").arg(geteuid());
    if (ensurePrivateFolder(fallback))
        return withTrailingSeparator(fallback);
    return {};
}

} // namespace AppFolders
