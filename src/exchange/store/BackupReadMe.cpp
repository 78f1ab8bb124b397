#include "BackupReadMe.h"

#include "AppState.h"
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupReadMe {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The word after the product name in the banner's title line.
const QString kEdition = QStringLiteral("标准版");

// The regional long time format without its time zone, which a backup's time does not need.
QString timeFormat(const QLocale& regional) {
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return regional.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

QString rule() {
    return QString(30, QChar(0x2501));
}

} // namespace

QString pathBeside(const QString& copy) {
    return QFileInfo(copy).absolutePath() + QStringLiteral("/请先阅读.txt");
}

QString banner(const QString& copy, bool automatic, const QDateTime& moment) {
    const QLocale regional = QLocale::system();
    QString text = kCrLf + rule() + kCrLf + kCrLf;
    text += programTitle + u' ' + kEdition + softVersion + QStringLiteral(" 数据备份") + kCrLf + kCrLf;
    text += QStringLiteral("*.KVB 为Tenvora 数据备份文件，为了以后准确恢复") + kCrLf;
    text += QStringLiteral("您的数据，请勿随便修改、删除本目录下的以下文件：") + kCrLf;
    text += QFileInfo(copy).absoluteFilePath() + kCrLf + kCrLf;
    text += rule() + kCrLf + kCrLf;
    text += QString(automatic ? 12 : 18, u' ') + QStringLiteral("[DRAVOLEN] ");
    text += regional.toString(moment.date(), QLocale::ShortFormat) + u' ' +
            regional.toString(moment.time(), timeFormat(regional));
    if (automatic)
        text += QStringLiteral("  【系统自动备份】");
    // A name with a double quote must not end the quoted record early.
    return text.remove(u'"');
}

bool append(const QString& copy, bool automatic, const QDateTime& moment) {
    // A link planted at the read-me's place is refused, never followed, and so is
    // anything that is not a plain file (a pipe would block the backup). A hard
    // link cannot be refused by the open itself: a second name for the file gives it away.
    const int descriptor = ::open(QFile::encodeName(pathBeside(copy)).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat status {};
    if (descriptor < 0)
        return false;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        ::close(descriptor);
        return false;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    const QByteArray record = (u'"' + banner(copy, automatic, moment) + u'"' + kCrLf).toUtf8();
    const bool written = file.write(record) == record.size();
    // On disk before the backup counts as made, like the copy it describes.
    return file.flush() && DurableFile::syncFile(file.handle()) && written;
}

} // namespace BackupReadMe
