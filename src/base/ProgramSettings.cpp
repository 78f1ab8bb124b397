/*
 * Reads settings from the INI file under `appPath`. The built-in default is used whenever the file
 * yields an empty value for a key.
 */
#include "ProgramSettings.h"

#include "AppState.h"
#include "IniReader.h"

namespace ProgramSettings {

QString iniPath() {
    return appPath + QStringLiteral("Support/Tenvora.ini");
}

QString value(const QString& section, const QString& key, const QString& fallback) {
    const QString configured = IniReader::value(section, key, iniPath());
    return configured.isEmpty() ? fallback : configured;
}

QString webHost() {
    QString host =
        value(QStringLiteral("Online"), QStringLiteral("Host"), QStringLiteral("https://www.dravolen.com"));
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString productTag() {
    return value(QStringLiteral("Online"), QStringLiteral("Product"), QStringLiteral("Tenvora"));
}

} // namespace ProgramSettings
