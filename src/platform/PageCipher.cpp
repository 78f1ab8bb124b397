/*
 * Replaces the page cipher and HMAC entries of SQLCipher's OpenSSL provider table with functions
 * that keep OpenSSL's algorithm objects per thread, but only after proving on random sample pages
 * that they give the same bytes as SQLCipher's own. install runs installed once: it initialises
 * SQLite, activates SQLCipher, checks the stock table, compares outputs, then copies the stock
 * table into SQLCipher's memory and swaps in cipherPage and hmacPage. Each thread's
 * ThreadAlgorithms holds the fetched cipher, one context per direction and an HMAC context, while
 * keys and IVs are given again at every page. Where the build leaves the code out, install only
 * reports why.
 */
#include "PageCipher.h"

#if TENVORA_PAGE_CIPHER
#include "SqlCipherProvider.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <vector>
#endif

namespace PageCipher {

#if TENVORA_PAGE_CIPHER
namespace {

constexpr int kEncrypt = 1; // SQLCipher's mode, as OpenSSL's
constexpr int kSha1Bytes = 20;

// SQLCipher's own OpenSSL code: the key derivation, the cipher's name and sizes.
SqlCipherProvider stock;

// What one thread fetched, kept for its next page. A connection is used by one
// thread at a time, and the contexts are set up from the key and IV at every page.
struct ThreadAlgorithms {
    const char* cipherName = nullptr; // as SQLCipher hands it: one text per cipher
    EVP_CIPHER* cipher = nullptr;
    std::array<EVP_CIPHER_CTX*, 2> contexts{}; // decrypting, encrypting
    EVP_MAC* hmac = nullptr;
    EVP_MAC_CTX* hmacContext = nullptr;

    ThreadAlgorithms() = default;
    ThreadAlgorithms(const ThreadAlgorithms&) = delete;
    ThreadAlgorithms& operator=(const ThreadAlgorithms&) = delete;
    // Runs when its thread ends, because the only instance is thread_local; the cipher contexts
    // are freed before the cipher they were set up with.
    ~ThreadAlgorithms() {
        dropCipher();
        EVP_MAC_CTX_free(hmacContext);
        EVP_MAC_free(hmac);
    }

    void dropCipher() {
        for (EVP_CIPHER_CTX*& context : contexts) {
            EVP_CIPHER_CTX_free(context);
            context = nullptr;
        }
        EVP_CIPHER_free(cipher);
        cipher = nullptr;
        cipherName = nullptr;
    }

    EVP_CIPHER_CTX* cipherContext(const char* name, int mode) {
        // A different name pointer drops the old cipher and both contexts, which were set up for
        // it, before fetching by name; a failed fetch leaves cipherName null, so the next page
        // tries the fetch again.
        if (name != cipherName) {
            dropCipher();
            cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
            if (!cipher)
                return nullptr;
            cipherName = name;
        }
        // Slot 1 encrypts and slot 0 decrypts; each is made on first use, set up with cipher and
        // direction but no key or IV, and freed back to null if that fails, so the caller reports
        // SQLITE_ERROR and a later page retries.
        EVP_CIPHER_CTX*& context = contexts[mode == kEncrypt ? 1 : 0];
        if (!context) {
            context = EVP_CIPHER_CTX_new();
            if (context && !EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, mode, nullptr)) {
                EVP_CIPHER_CTX_free(context);
                context = nullptr;
            }
        }
        return context;
    }

    EVP_MAC_CTX* hmacSha1() {
        if (hmacContext)
            return hmacContext;
        if (!hmac)
            hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        hmacContext = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        char digest[] = "SHA1";
        const OSSL_PARAM sha1[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                   OSSL_PARAM_construct_end()};
        // The digest is fetched here once; later keys leave it as it is.
        if (hmacContext && !EVP_MAC_CTX_set_params(hmacContext, sha1)) {
            EVP_MAC_CTX_free(hmacContext);
            hmacContext = nullptr;
        }
        return hmacContext;
    }
};

// One set per thread, so no lock is taken on the page path.
thread_local ThreadAlgorithms threadAlgorithms;

int cipherPage(void* ctx, int mode, unsigned char* key, int keySize, unsigned char* iv, unsigned char* in,
               int inSize, unsigned char* out) {
    EVP_CIPHER_CTX* context = threadAlgorithms.cipherContext(stock.get_cipher(ctx), mode);
    if (!context)
        return SQLITE_ERROR;
    // Only a key of the fetched cipher's own length takes the cached path; any other size goes to
    // SQLCipher's code unchanged.
    if (keySize != EVP_CIPHER_CTX_get_key_length(context))
        return stock.cipher(ctx, mode, key, keySize, iv, in, inSize, out);
    // Padding is off because a page is whole cipher blocks; the two byte counts must add up to
    // inSize, so a 4048-byte page (253 blocks of 16) must come out as 4048 bytes or the page
    // fails.
    unsigned int padding = 0;
    const OSSL_PARAM noPadding[] = {OSSL_PARAM_construct_uint(OSSL_CIPHER_PARAM_PADDING, &padding),
                                    OSSL_PARAM_construct_end()};
    int written = 0;
    int last = 0;
    if (!EVP_CipherInit_ex2(context, nullptr, key, iv, mode, noPadding) ||
        !EVP_CipherUpdate(context, out, &written, in, inSize) ||
        !EVP_CipherFinal_ex(context, out + written, &last) || written + last != inSize)
        return SQLITE_ERROR;
    return SQLITE_OK;
}

int hmacPage(void*, unsigned char* key, int keySize, unsigned char* in, int inSize, unsigned char* in2,
             int in2Size, unsigned char* out) {
    // A null first input fails without touching the context; the second input (four bytes of page
    // number in the sample check) is added only when its size is positive, and the result must be
    // exactly 20 bytes.
    EVP_MAC_CTX* context = in ? threadAlgorithms.hmacSha1() : nullptr;
    size_t length = 0;
    if (!context || !EVP_MAC_init(context, key, size_t(keySize), nullptr) ||
        !EVP_MAC_update(context, in, size_t(inSize)) ||
        (in2Size > 0 && !EVP_MAC_update(context, in2, size_t(in2Size))) ||
        !EVP_MAC_final(context, out, &length, kSha1Bytes) || length != kSha1Bytes)
        return SQLITE_ERROR;
    return SQLITE_OK;
}

std::vector<unsigned char> randomBytes(int count) {
    std::vector<unsigned char> bytes(size_t(count), 0);
    RAND_bytes(bytes.data(), count);
    return bytes;
}

// Pages of several sizes, each way, under changing keys: this code and SQLCipher's
// must give the same bytes, or the file would not read back. Null when they do;
// otherwise the check that failed.
const char* differenceFromStock() {
    // SQLCipher's context is made only for these checks and freed before returning.
    void* ctx = nullptr;
    if (stock.ctx_init(&ctx) != SQLITE_OK || !ctx)
        return "SQLCipher's cipher context could not be made";
    const char* difference = nullptr;
    // The comparison below assumes these sizes: a 32-byte key, a 16-byte IV and a 20-byte HMAC.
    if (stock.set_cipher(ctx, "aes-256-cbc") != SQLITE_OK || stock.get_key_sz(ctx) != 32 ||
        stock.get_iv_sz(ctx) != 16 || stock.get_hmac_sz(ctx) != kSha1Bytes)
        difference = "SQLCipher's cipher is not AES-256-CBC with HMAC-SHA1";
    // Twelve rounds, each with a fresh random key, IV and input; the repeated 976 and the second
    // encryption run after the contexts already hold another key, so reuse of the cached contexts
    // is checked too. Random input can be decrypted because padding is off.
    for (const int size : {16, 976, 4048, 976}) {
        for (const int mode : {kEncrypt, 0, kEncrypt}) {
            // Once a check fails, every later round stops here, so the first failure is the one
            // reported.
            if (difference)
                break;
            std::vector<unsigned char> key = randomBytes(32), iv = randomBytes(16), in = randomBytes(size);
            // The two outputs start from different bytes, so output that neither function wrote
            // cannot compare equal.
            std::vector<unsigned char> ours(size_t(size), 0), theirs(size_t(size), 1);
            if (cipherPage(ctx, mode, key.data(), 32, iv.data(), in.data(), size, ours.data()) != SQLITE_OK ||
                stock.cipher(ctx, mode, key.data(), 32, iv.data(), in.data(), size, theirs.data()) !=
                    SQLITE_OK ||
                ours != theirs)
                difference = mode == kEncrypt ? "a page encrypted differs from SQLCipher's"
                                              : "a page decrypted differs from SQLCipher's";
            std::vector<unsigned char> pageNumber = randomBytes(4);
            std::vector<unsigned char> ourMac(kSha1Bytes, 0), theirMac(kSha1Bytes, 1);
            if (!difference && (hmacPage(ctx, key.data(), 32, in.data(), size, pageNumber.data(), 4,
                                         ourMac.data()) != SQLITE_OK ||
                                stock.hmac(ctx, key.data(), 32, in.data(), size, pageNumber.data(), 4,
                                           theirMac.data()) != SQLITE_OK ||
                                ourMac != theirMac))
                difference = "a page's HMAC differs from SQLCipher's";
        }
    }
    stock.ctx_free(&ctx);
    return difference;
}

Status installed() {
    Status status;
    status.built = true;
    // SQLCipher's calls below need SQLite initialised first.
    if (sqlite3_initialize() != SQLITE_OK) {
        status.failedCheck = "SQLite could not be initialised";
        return status;
    }
    // Held for the program's life: when the last connection closes, SQLCipher
    // drops the table it was given and would take its own again.
    sqlcipher_activate();
    // The stock table is checked before the samples run through it.
    const char* problem = stockTableProblem(stock);
    if (!problem)
        problem = differenceFromStock();
    if (problem) {
        status.failedCheck = problem;
        return status;
    }
    auto* table = static_cast<SqlCipherProvider*>(sqlcipher_malloc(int(sizeof(SqlCipherProvider))));
    if (!table) {
        status.failedCheck = "no memory for the provider table";
        return status;
    }
    *table = stock;
    table->cipher = cipherPage;
    table->hmac = hmacPage;
    if (sqlcipher_register_provider(table) != SQLITE_OK) {
        status.failedCheck = "SQLCipher refused the provider table";
        return status;
    }
    status.inUse = true;
    return status;
}

} // namespace

#else

namespace {

// Built and inUse both stay false here, so describe reports SQLCipher's own code with the reason
// this build gives.
Status installed() {
    Status status;
    status.failedCheck = std::string("left out of this build: ") + TENVORA_PAGE_CIPHER_LEFT_OUT;
    return status;
}

} // namespace

#endif

// The static runs installed only on the first call; every later call returns that same status,
// failed or not.
const Status& install() {
    static const Status status = installed();
    return status;
}

std::string describe(const Status& status) {
    if (status.inUse)
        return "page decryption: the program's own (algorithms fetched once per thread)";
    return "page decryption: SQLCipher's own (the program's own is not in use: " + status.failedCheck + ")";
}

} // namespace PageCipher
