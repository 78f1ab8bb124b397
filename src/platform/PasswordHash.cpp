/*
 * Hashes and checks passwords in libsodium's Argon2id text format, initialising libsodium once on
 * first use. hash uses the process-wide cost that setCost replaces, while verify reads the cost
 * from the stored text, so hashes made under an earlier cost still check.
 */
#include "PasswordHash.h"

#include "AppError.h"

#include <sodium.h>

namespace PasswordHash {

namespace {

// The result of the one initialisation is kept, so a failure throws on every later call as well.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("密码组件无法初始化。"), QStringLiteral("libsodium"), -1);
}

// Constant-initialised, so that a test may lower it before main().
constinit Cost currentCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};

} // namespace

Cost interactiveCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

void setCost(const Cost& cost) {
    currentCost = cost;
}

Cost cost() {
    return currentCost;
}

QString hash(const QString& password) {
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(encoded, bytes.constData(), quint64(bytes.size()), currentCost.operations,
                          currentCost.memoryBytes) != 0)
        throw AppError(QStringLiteral("无法计算密码的散列值（内存不足）。"), QStringLiteral("libsodium"), -2);
    // libsodium writes a NUL-terminated ASCII text, read here as Latin-1.
    return QString::fromLatin1(encoded);
}

bool isHash(const QString& stored) {
    // Only the prefix is checked; a malformed rest fails later in verify.
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool verify(const QString& stored, const QString& password) {
    // Stored text that is not a hash never matches and never reaches libsodium.
    if (!isHash(stored))
        return false;
    ensureSodium();
    const QByteArray encoded = stored.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

} // namespace PasswordHash
