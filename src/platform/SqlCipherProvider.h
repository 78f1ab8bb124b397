#pragma once

// SQLCipher 3.4 exports its provider table and the calls around it but installs no
// header for them: these are its slots, in its order, and its calls. Nothing here
// is used unless the build's configure check (cmake/PageCipherCheck.cmake) found
// the library to export these calls and to fill exactly this table, and
// stockTableProblem() finds the same again at run time.

#include <array>
#include <cstring>

extern "C" {
struct SqlCipherProvider {
    int (*activate)(void* ctx);
    int (*deactivate)(void* ctx);
    const char* (*get_provider_name)(void* ctx);
    int (*add_random)(void* ctx, void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, unsigned char* key, int keySize, unsigned char* in, int inSize, unsigned char* in2,
                int in2Size, unsigned char* out);
    int (*kdf)(void* ctx, const unsigned char* pass, int passSize, unsigned char* salt, int saltSize,
               int workFactor, int keySize, unsigned char* key);
    int (*cipher)(void* ctx, int mode, unsigned char* key, int keySize, unsigned char* iv, unsigned char* in,
                  int inSize, unsigned char* out);
    int (*set_cipher)(void* ctx, const char* name);
    const char* (*get_cipher)(void* ctx);
    int (*get_key_sz)(void* ctx);
    int (*get_iv_sz)(void* ctx);
    int (*get_block_sz)(void* ctx);
    int (*get_hmac_sz)(void* ctx);
    int (*ctx_copy)(void* target, void* source);
    int (*ctx_cmp)(void* first, void* second);
    int (*ctx_init)(void** ctx);
    int (*ctx_free)(void** ctx);
    void* fips_status;
    void* get_provider_version;
};
void sqlcipher_activate(void);
int sqlcipher_register_provider(SqlCipherProvider* provider);
int sqlcipher_openssl_setup(SqlCipherProvider* provider);
void* sqlcipher_malloc(int size);
}

// Has SQLCipher fill its OpenSSL table into a larger marked buffer and copies it
// to `stock`: the table must end where this one does, fill every slot and hold the
// calls the page code makes. Null when it does; otherwise the check that failed.
// SQLCipher must be activated first.
inline const char* stockTableProblem(SqlCipherProvider& stock) {
    constexpr size_t kSlots = sizeof(SqlCipherProvider) / sizeof(void*);
    constexpr unsigned char kMark = 0xA5;
    std::array<unsigned char, 4 * sizeof(SqlCipherProvider)> probe;
    probe.fill(kMark);
    if (sqlcipher_openssl_setup(reinterpret_cast<SqlCipherProvider*>(probe.data())) != 0)
        return "sqlcipher_openssl_setup failed";
    const unsigned char* past = probe.data() + sizeof(SqlCipherProvider);
    for (size_t i = 0; i < sizeof(void*); ++i)
        if (past[i] != kMark)
            return "the provider table is longer than the 20 slots expected";
    std::array<void*, kSlots> slots;
    std::memcpy(slots.data(), probe.data(), sizeof(SqlCipherProvider));
    for (size_t i = 0; i < kSlots; ++i)
        if (std::memcmp(&slots[i], past, sizeof(void*)) == 0)
            return "the provider table is shorter than the 20 slots expected";
    std::memcpy(&stock, probe.data(), sizeof(SqlCipherProvider));
    if (!stock.get_provider_name || std::strcmp(stock.get_provider_name(nullptr), "openssl") != 0)
        return "the provider table's name slot does not name openssl";
    if (!stock.hmac || !stock.cipher || !stock.set_cipher || !stock.get_cipher || !stock.get_key_sz ||
        !stock.get_iv_sz || !stock.get_hmac_sz || !stock.ctx_init || !stock.ctx_free)
        return "a slot the page code calls is empty";
    return nullptr;
}
