#pragma once

#include <string>

// The encryption of the data file's pages, as SQLCipher's own OpenSSL code does it
// (AES-256-CBC and HMAC-SHA1: the same bytes on disk), but with the algorithms
// fetched once per thread instead of once per page. OpenSSL 3 looks each name up
// again under a lock the reading threads share, which cost more than decrypting.
// It needs SQLCipher's provider table, for which the library installs no header:
// a build is given this code only where its configure check proved the table.
namespace PageCipher {

struct Status {
    bool built = false; // the build holds this code (its configure check passed)
    bool inUse = false; // this code encrypts and decrypts the pages
    // When it is not in use: the check that failed, at configure or at run time.
    std::string failedCheck;
};

// Puts the page code in place of SQLCipher's, once, before the first connection.
// It is checked first against SQLCipher's own on sample pages; where anything
// differs, SQLCipher's stays and the status names the check that failed.
const Status& install();

// One line for a maintainer: which page decryption is in use and, if not this
// code, why.
std::string describe(const Status& status);

} // namespace PageCipher
