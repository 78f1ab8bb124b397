#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// The format of the data file's pages, fixed by the program rather than left to
// the SQLCipher it is built with: every data file, backup and replacement file
// holds SQLCipher 3's defaults (pages of 1 KB encrypted with AES-256-CBC and
// authenticated with HMAC-SHA1, the key derived with PBKDF2-HMAC-SHA1 in 64,000
// rounds), which SQLCipher 4 writes and reads only when told.
namespace CipherFormat {

// The key derivation: PBKDF2 with this digest over the passphrase and the salt,
// the file's first bytes.
constexpr int kSaltBytes = 16;
constexpr int kKdfRounds = 64000;
constexpr int kKeyBytes = 32;
inline constexpr char kKdfDigest[] = "SHA1";

// States the format on a connection just keyed, before its first read, and reads
// the settings in force back. Empty when they are the format's; otherwise the
// refusal to show: this SQLCipher does not read the format.
QString pin(sqlite3* db);

// For a file that `key` did not read: when it reads in another known format (the
// key right, the format not), the refusal that names that format; else empty.
// Each try is a connection of its own, opened only to read, with `vfs`.
QString refusalOfOtherFormat(const QString& path, const QByteArray& key, const char* vfs);

} // namespace CipherFormat
