#pragma once

// The encryption of the data file's pages, as SQLCipher's own OpenSSL code does it
// (AES-256-CBC and HMAC-SHA1: the same bytes on disk), but with the algorithms
// fetched once per thread instead of once per page. OpenSSL 3 looks each name up
// again under a lock the reading threads share, which cost more than decrypting.
namespace PageCipher {

// Puts the page code in place of SQLCipher's, once, before the first connection.
// It is checked first against SQLCipher's own on sample pages; where anything
// differs, SQLCipher's stays and this answers false.
bool install();

} // namespace PageCipher
