#include "DataFileKey.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "Database.h"
#include "IniReader.h"
#include "RandomSource.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace DataFileKey {

namespace {

void openWithCandidates(const QString& supportFolder,
                        const std::function<void(const QByteArray&)>& openWith) {
    std::optional<AppError> firstError;
    for (const QByteArray& key : candidates(supportFolder)) {
        try {
            openWith(key);
            return;
        } catch (const AppError& error) {
            if (!firstError)
                firstError = error;
        }
    }
    throw *firstError;
}

// The INI text with `key` set in its [DataFile] section, every other line kept.
QByteArray withKey(const QByteArray& text, const QByteArray& key) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray keyLine = "Key=" + key + "\r";
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (section >= 0) {
                lines.insert(i, keyLine);
                return lines.join('\n') + '\n';
            }
            if (line.toLower() == "[datafile]")
                section = i;
        } else if (section >= 0 && line.toLower().startsWith("key") &&
                   line.mid(3).trimmed().startsWith('=')) {
            lines[i] = keyLine;
            return lines.join('\n') + '\n';
        }
    }
    if (section < 0)
        lines << "[DataFile]\r";
    lines << keyLine;
    return lines.join('\n') + '\n';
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
    return IniReader::value(QStringLiteral("DataFile"), QStringLiteral("Key"), iniPath(supportFolder))
        .toUtf8();
}

QByteArray forSupportFolder(const QString& supportFolder) {
    const QByteArray own = configured(supportFolder);
    return own.isEmpty() ? builtIn() : own;
}

QList<QByteArray> candidates(const QString& supportFolder) {
    const QByteArray own = configured(supportFolder);
    if (own.isEmpty() || own == builtIn())
        return {builtIn()};
    return {own, builtIn()};
}

void open(Database& db, const QString& path, const QString& supportFolder) {
    openWithCandidates(supportFolder, [&](const QByteArray& key) { db.open(path, key); });
}

void openForReading(Database& db, const QString& path, const QString& supportFolder) {
    openWithCandidates(supportFolder, [&](const QByteArray& key) { db.openForReading(path, key); });
}

QByteArray makeRandom() {
    QByteArray bytes(32, '\0');
    for (char& byte : bytes)
        byte = char(RandomSource::instance().bounded(256));
    return bytes.toHex();
}

void store(const QString& supportFolder, const QByteArray& key) {
    const QString path = iniPath(supportFolder);
    QByteArray text;
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取%1：%2").arg(path, file.errorString()),
                           QStringLiteral("DataFileKey"), -1);
        text = file.readAll();
    }
    writeFileAtomically(path, withKey(text, key), QStringLiteral("无法写入%1：%2"),
                        QStringLiteral("DataFileKey"), -1, OwnerOnly);
    if (!DurableFile::syncFolder(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("无法写入%1").arg(path), QStringLiteral("DataFileKey"), -1);
}

} // namespace DataFileKey
