#pragma once

#include <QString>

// Salted, slow password hashes (Argon2id through libsodium). Passwords are
// never stored, logged or shown in the clear.
namespace PasswordHash {

// The encoded hash ("$argon2id$..."), salt and parameters included.
// Throws AppError when the hash cannot be made (out of memory).
QString hash(const QString& password);
// True when the stored text is one of our hashes, not a plain password.
bool isHash(const QString& stored);
// Checks a typed password against a stored hash.
bool verify(const QString& stored, const QString& password);

} // namespace PasswordHash
