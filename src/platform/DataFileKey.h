#pragma once

#include <QByteArray>
#include <QString>

// The key of the encrypted data file. An office may set its own in the INI file
// Support/Kelvaro.ini beside the data file ([DataFile] Key=...); without one the
// built-in key holds. The key is never shown, logged or reported.
namespace DataFileKey {

QString iniPath(const QString& supportFolder);
QByteArray forSupportFolder(const QString& supportFolder);
QByteArray builtIn();

} // namespace DataFileKey
