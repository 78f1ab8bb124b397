#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class AppError;
class Database;

// The key of the encrypted data file. Each install keeps its own in the INI file
// Support/Kelvaro.ini beside the data file ([DataFile] Key=...), readable by its
// owner only; without one (or with an empty one) the built-in key holds. A file
// made with the built-in key (a data file from before the install had its own
// key, an old backup) still opens. The key is never shown, logged or reported.
// The file is read and written by one parser, so that the key written is the key
// read next: a byte-order mark, blanks, comments, CR LF and a spaced or
// differently cased section header are all understood both ways.
namespace DataFileKey {

QString iniPath(const QString& supportFolder);
// The install's own key as the INI file gives it; empty when it sets none. A key
// that is not 64 hexadecimal digits is refused with an AppError naming the file,
// which is left as it is; so is a file that is not a regular text file of a few KB
// (UTF-8, GBK or UTF-16). A file found holding a key is made owner-only.
QByteArray written(const QString& supportFolder);
// The same in lower case: the form a data file is given. A key written in upper
// case names the same key.
QByteArray configured(const QString& supportFolder);
// The forms of the install's key that may open its data file: `configured`, and the
// key as written when that differs (a data file given its key before the key was
// read without regard to case). Empty when the INI file sets none.
QList<QByteArray> ownKeys(const QString& supportFolder);
QByteArray forSupportFolder(const QString& supportFolder);
QByteArray builtIn();
// The keys a data file of this install may have, the install's own first.
QList<QByteArray> candidates(const QString& supportFolder);

// Opens `db` on `path` with the first of the install's keys that opens it. When
// none does, throws the error of the first, told in terms of the INI file when
// the keys do not fit the file. A file in use throws at once: the keys not yet
// tried are not tried, and the file is never said not to fit them.
void open(Database& db, const QString& path, const QString& supportFolder);
void openForReading(Database& db, const QString& path, const QString& supportFolder);

// What a failed opening of the data file with one key says about that key, from the
// engine's own code, never from the failure alone.
enum class Refusal {
    Busy,  // another program holds the file: nothing is known about the key
    Key,   // the key does not read the file
    Other, // anything else, with its own reason
};
// A file that a key does not read (NOTADB) is the key's refusal only when nothing else
// can explain it: SQLite reads the first page under a shared lock of its own, after a
// connection that may write rolled back a change cut off; a journal still beside the
// file at `dataFile` afterwards is a change another program is making or one that could
// not be rolled back, so the page read says nothing about the key.
Refusal refusalOf(const AppError& error, const QString& dataFile);

// `error`, from opening the data file `dataFile` with the install's keys, as the user
// should read it: a file the keys do not open names the INI file that holds them, a
// file in use says so, and a refusal that is not the key's (see refusalOf) says why.
AppError explained(const AppError& error, const QString& supportFolder, const QString& dataFile = {});

// A new random key: 64 hexadecimal digits.
QByteArray makeRandom();
// Writes `key` as the install's own key into the INI file, keeping the file's
// other lines, owner-only and on disk before it returns. Throws AppError.
void store(const QString& supportFolder, const QByteArray& key);

} // namespace DataFileKey
