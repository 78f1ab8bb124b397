#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Database;

// The key of the encrypted data file. Each install keeps its own in the INI file
// Support/Kelvaro.ini beside the data file ([DataFile] Key=...), readable by its
// owner only; without one the built-in key holds. A file made with the built-in
// key (a data file from before the install had its own key, an old backup)
// still opens. The key is never shown, logged or reported.
namespace DataFileKey {

QString iniPath(const QString& supportFolder);
// The install's own key; empty when the INI file sets none.
QByteArray configured(const QString& supportFolder);
QByteArray forSupportFolder(const QString& supportFolder);
QByteArray builtIn();
// The keys a data file of this install may have, the install's own first.
QList<QByteArray> candidates(const QString& supportFolder);

// Opens `db` on `path` with the first of the install's keys that opens it. When
// none does, throws the error of the first.
void open(Database& db, const QString& path, const QString& supportFolder);
void openForReading(Database& db, const QString& path, const QString& supportFolder);

// A new random key: 64 hexadecimal digits.
QByteArray makeRandom();
// Writes `key` as the install's own key into the INI file, keeping the file's
// other lines, owner-only and on disk before it returns. Throws AppError.
void store(const QString& supportFolder, const QByteArray& key);

} // namespace DataFileKey
