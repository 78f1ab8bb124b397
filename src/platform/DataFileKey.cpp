#include "DataFileKey.h"

#include "IniReader.h"

namespace DataFileKey {

QString iniPath(const QString& supportFolder) {
    QString folder = supportFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Kelvaro.ini");
}

QByteArray builtIn() {
    return QByteArrayLiteral("Kv7#rT2q!Lm9$wX4pZ8");
}

QByteArray forSupportFolder(const QString& supportFolder) {
    const QString configured =
        IniReader::value(QStringLiteral("DataFile"), QStringLiteral("Key"), iniPath(supportFolder));
    return configured.isEmpty() ? builtIn() : configured.toUtf8();
}

} // namespace DataFileKey
