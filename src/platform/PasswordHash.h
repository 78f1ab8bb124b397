#pragma once

#include <QString>
#include <cstddef>

// Salted, slow password hashes (Argon2id through libsodium). Passwords are
// never stored, logged or shown in the clear.
namespace PasswordHash {

// The work one new hash takes: Argon2id's passes over its memory, and that memory.
struct Cost {
    unsigned long long operations;
    std::size_t memoryBytes;
};
// What the program pays: libsodium's cost for an interactive login.
Cost interactiveCost();
// The cost of the hashes made from now on. Tests that do not test the hashing
// lower it; a check always pays the cost stored in the hash it checks.
void setCost(const Cost& cost);
Cost cost();

// The encoded hash ("$argon2id$..."), salt and parameters included.
// Throws AppError when the hash cannot be made (out of memory).
QString hash(const QString& password);
// True when the stored text is one of our hashes, not a plain password.
bool isHash(const QString& stored);
// Checks a typed password against a stored hash.
bool verify(const QString& stored, const QString& password);

} // namespace PasswordHash
