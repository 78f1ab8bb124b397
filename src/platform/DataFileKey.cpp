#include "DataFileKey.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "Database.h"
#include "RandomSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFileKey {

namespace {

const QString kSource = QStringLiteral("DataFileKey");
// Kelvaro.ini holds a key and a few lines of comment.
constexpr qint64 kMaxFileSize = 16 * 1024;
constexpr int kKeyLength = 64;

QString shownPath(const QString& supportFolder) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(iniPath(supportFolder)).absoluteFilePath()));
}

// The INI file as lines, each as found (with its CR, when it has one), and where its key stands.
struct KeyFile {
    QList<QByteArray> lines;
    qsizetype section = -1; // the first [DataFile] header
    qsizetype keyLine = -1; // the first Key line under a [DataFile] header
    QByteArray key;         // its value, trimmed, without surrounding double quotes
};

KeyFile parse(const QByteArray& text) {
    KeyFile file;
    file.lines = text.split('\n');
    if (!file.lines.isEmpty() && file.lines.last().isEmpty())
        file.lines.removeLast();
    bool inSection = false;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        QByteArray line = file.lines[i];
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            const QByteArray name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare("DataFile", Qt::CaseInsensitive) == 0;
            if (inSection && file.section < 0)
                file.section = i;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals < 0 || line.left(equals).trimmed().compare("Key", Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        file.keyLine = i;
        file.key = value;
        return file;
    }
    return file;
}

// How the INI file's text is stored: it is written back as it was found.
struct IniText {
    QByteArray utf8; // the text, as UTF-8
    enum class Encoding { Utf8, Utf16LE, Utf16BE } encoding = Encoding::Utf8;
    bool byteOrderMark = false; // a UTF-16 file's; a UTF-8 file's stays in `utf8`
};

AppError unreadable(const QString& supportFolder, const QString& why) {
    return AppError(QStringLiteral("无法从文件“%1”中读取数据文件的密钥：%2。数据文件没有打开，也没有改变。")
                        .arg(shownPath(supportFolder), why),
                    kSource, -1);
}

// UTF-16 (as a Windows editor saves it) told by its byte-order mark, or, without one,
// by zero bytes that stand only at the high-order side of its characters. Other text
// with zero bytes is no INI file.
IniText decoded(const QByteArray& bytes, const QString& supportFolder) {
    using Encoding = IniText::Encoding;
    IniText text;
    qsizetype start = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        text.encoding = bytes.at(0) == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
        text.byteOrderMark = true;
        start = 2;
    } else if (bytes.contains('\0')) {
        bool zeroAtEven = false;
        bool zeroAtOdd = false;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes.at(i) == '\0')
                (i % 2 == 0 ? zeroAtEven : zeroAtOdd) = true;
        if (zeroAtEven == zeroAtOdd)
            throw unreadable(supportFolder, QStringLiteral("它不是文本文件"));
        text.encoding = zeroAtOdd ? Encoding::Utf16LE : Encoding::Utf16BE;
    }
    if (text.encoding == Encoding::Utf8) {
        text.utf8 = bytes;
        return text;
    }
    if ((bytes.size() - start) % 2 != 0)
        throw unreadable(supportFolder, QStringLiteral("它不是完整的UTF-16文本"));
    QString decoded;
    decoded.reserve((bytes.size() - start) / 2);
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
        const auto low = uchar(bytes.at(i));
        const auto high = uchar(bytes.at(i + 1));
        decoded += text.encoding == Encoding::Utf16LE ? QChar(ushort(low | high << 8))
                                                      : QChar(ushort(high | low << 8));
    }
    text.utf8 = decoded.toUtf8();
    return text;
}

QByteArray encoded(const IniText& text) {
    if (text.encoding == IniText::Encoding::Utf8)
        return text.utf8;
    const bool littleEndian = text.encoding == IniText::Encoding::Utf16LE;
    QByteArray bytes;
    const QString decoded = QString::fromUtf8(text.utf8);
    for (const QChar c : (text.byteOrderMark ? QString(QChar(0xFEFF)) : QString()) + decoded) {
        const char low = char(c.unicode() & 0xff);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// The file's text; empty when there is no file. Only a regular file of a few KB is
// read: a device, a pipe or a folder put in its place would never end, block the start
// or fail as no text would. A file found holding a key is made owner-only through the
// descriptor read, so that no other file is changed.
IniText readIni(const QString& supportFolder, bool protectKey) {
    const QByteArray path = QFile::encodeName(iniPath(supportFolder));
    // Not blocking: opening a pipe would wait for a writer.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return {};
        throw AppError(QStringLiteral("无法读取文件“%1”（%2）。")
                           .arg(shownPath(supportFolder), QString::fromLocal8Bit(std::strerror(errno))),
                       kSource, -1);
    }
    const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw AppError(QStringLiteral("无法读取文件“%1”。").arg(shownPath(supportFolder)), kSource, -1);
    if (!S_ISREG(status.st_mode))
        throw unreadable(supportFolder, QStringLiteral("它不是普通文件"));
    QByteArray bytes(kMaxFileSize + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw AppError(QStringLiteral("无法读取文件“%1”（%2）。")
                               .arg(shownPath(supportFolder), QString::fromLocal8Bit(std::strerror(errno))),
                           kSource, -1);
        if (got == 0)
            break;
        size += got;
    }
    if (size > kMaxFileSize)
        throw unreadable(supportFolder, QStringLiteral("它大于%1 KB").arg(kMaxFileSize / 1024));
    bytes.truncate(size);
    IniText text = decoded(bytes, supportFolder);
    if (protectKey && (status.st_mode & 077) != 0 && status.st_uid == ::geteuid() &&
        !parse(text.utf8).key.isEmpty())
        ::fchmod(descriptor, 0600);
    return text;
}

bool isWellFormed(const QByteArray& key) {
    if (key.size() != kKeyLength)
        return false;
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

void openWithCandidates(const QString& path, const QString& supportFolder,
                        const std::function<void(const QByteArray&)>& openWith) {
    std::optional<AppError> firstError;
    for (const QByteArray& key : candidates(supportFolder)) {
        try {
            openWith(key);
            return;
        } catch (const AppError& error) {
            // A file in use tells nothing of this key or the next.
            if (refusalOf(error, path) == Refusal::Busy)
                throw explained(error, supportFolder, path);
            // A key that read the file in another format says more than one that did not read it,
            // and so does one that read its first page and then met damage behind it.
            const bool unread = (-error.number() & 0xff) == SQLITE_NOTADB;
            const bool firstUnread = firstError && (-firstError->number() & 0xff) == SQLITE_NOTADB;
            if (!firstError || (-error.number() & 0xff) == SQLITE_FORMAT || (firstUnread && !unread))
                firstError = error;
        }
    }
    throw explained(*firstError, supportFolder, path);
}

bool journalBeside(const QString& dataFile) {
    struct stat status {};
    return !dataFile.isEmpty() &&
           ::stat(QFile::encodeName(dataFile + QStringLiteral("-journal")).constData(), &status) == 0 &&
           status.st_size > 0;
}

// The INI text with `key` set on the line the reader takes the key from (or under
// its section, or in a new section), every other line kept as it was.
QByteArray withKey(const QByteArray& text, const QByteArray& key) {
    KeyFile file = parse(text);
    // New lines end as the file's first line does; a new file as the system's INI files do.
    const bool crlf = file.lines.isEmpty() || file.lines.first().endsWith('\r');
    const QByteArray keyLine = "Key=" + key + (crlf ? "\r" : "");
    if (file.keyLine >= 0) {
        file.lines[file.keyLine] = "Key=" + key + (file.lines[file.keyLine].endsWith('\r') ? "\r" : "");
    } else if (file.section >= 0) {
        file.lines.insert(file.section + 1, keyLine);
    } else {
        file.lines << QByteArray("[DataFile]") + (crlf ? "\r" : "") << keyLine;
    }
    return file.lines.join('\n') + '\n';
}

} // namespace

QString iniPath(const QString& supportFolder) {
    QString folder = supportFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Kelvaro.ini");
}

QByteArray builtIn() {
    return QByteArrayLiteral("Kv7#rT2q!Lm9$wX4pZ8");
}

QByteArray configured(const QString& supportFolder) {
    return written(supportFolder).toLower();
}

QList<QByteArray> ownKeys(const QString& supportFolder) {
    const QByteArray asWritten = written(supportFolder);
    if (asWritten.isEmpty())
        return {};
    if (asWritten == asWritten.toLower())
        return {asWritten};
    return {asWritten.toLower(), asWritten};
}

QByteArray written(const QString& supportFolder) {
    const QByteArray key = parse(readIni(supportFolder, true).utf8).key;
    if (!key.isEmpty() && !isWellFormed(key))
        throw AppError(
            QStringLiteral("文件“%1”中的数据文件密钥（Key）格式不对，应为64位十六进制数字（0-9、a-f）。"
                           "数据文件没有打开，也没有改变。请改正或删去这个密钥后重新启动。")
                .arg(shownPath(supportFolder)),
            kSource, -1);
    return key;
}

QByteArray forSupportFolder(const QString& supportFolder) {
    const QByteArray own = configured(supportFolder);
    return own.isEmpty() ? builtIn() : own;
}

QList<QByteArray> candidates(const QString& supportFolder) {
    return ownKeys(supportFolder) << builtIn();
}

Refusal refusalOf(const AppError& error, const QString& dataFile) {
    switch (-error.number() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Refusal::Busy;
    case SQLITE_NOTADB:
        return journalBeside(dataFile) ? Refusal::Other : Refusal::Key;
    default:
        return Refusal::Other;
    }
}

AppError explained(const AppError& error, const QString& supportFolder, const QString& dataFile) {
    if ((-error.number() & 0xff) != SQLITE_NOTADB)
        return error;
    if (journalBeside(dataFile))
        return AppError(QStringLiteral("数据文件正在被其他程序修改，或其中有一次被中断的修改还没有撤回，"
                                       "暂时无法读取。请稍后再试。"),
                        error.source(), -1);
    QByteArray own;
    try {
        own = configured(supportFolder);
    } catch (const AppError& malformed) {
        return malformed;
    }
    const QString text =
        own.isEmpty()
            ? QStringLiteral(
                  "数据文件无法读取：文件“%1”中没有数据文件的密钥，而数据文件不是用系统原有的密钥加密的；"
                  "也可能数据文件已损坏，或不是本系统的数据文件。")
            : QStringLiteral(
                  "数据文件无法读取：文件“%1”中的密钥打不开数据文件（密钥不符）；"
                  "也可能数据文件已损坏，或不是本系统的数据文件。"
                  "请不要修改或替换这个文件，并保留好它和它的副本：数据文件只能用它原来的密钥打开。");
    return AppError(text.arg(shownPath(supportFolder)), error.source(), error.number());
}

void open(Database& db, const QString& path, const QString& supportFolder) {
    openWithCandidates(path, supportFolder, [&](const QByteArray& key) { db.open(path, key); });
}

void openForReading(Database& db, const QString& path, const QString& supportFolder) {
    openWithCandidates(path, supportFolder, [&](const QByteArray& key) { db.openForReading(path, key); });
}

QByteArray makeRandom() {
    QByteArray bytes(32, '\0');
    for (char& byte : bytes)
        byte = char(RandomSource::instance().bounded(256));
    return bytes.toHex();
}

void store(const QString& supportFolder, const QByteArray& key) {
    const QString path = iniPath(supportFolder);
    IniText text = readIni(supportFolder, false);
    text.utf8 = withKey(text.utf8, key);
    writeFileAtomically(path, encoded(text), QStringLiteral("无法写入%1：%2"), kSource, -1, OwnerOnly);
    if (!DurableFile::syncFolder(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("无法写入%1").arg(path), kSource, -1);
}

} // namespace DataFileKey
