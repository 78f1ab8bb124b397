#include "ReadingKey.h"

#include "KeptDescriptor.h"

#include <openssl/evp.h>
#include <unistd.h>
#include <utility>

namespace {

// SQLCipher 3's defaults: PBKDF2 with HMAC-SHA1 over the file's first 16 bytes
// (its salt), 64,000 rounds, a 256-bit key.
constexpr int kSaltBytes = 16;
constexpr int kRounds = 64000;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& path, const QByteArray& passphrase) {
    if (passphrase.isEmpty() || passphrase.startsWith("x'"))
        return {};
    // Read through the descriptor kept for the file: closing one of its own would drop
    // the locks that the program's connections hold on it.
    const int descriptor = KeptDescriptor::of(path);
    QByteArray salt(kSaltBytes, '\0');
    if (descriptor < 0 || ::pread(descriptor, salt.data(), kSaltBytes, 0) != kSaltBytes)
        return {};
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), kSaltBytes, kRounds,
                               kKeyBytes, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    QByteArray raw = "x'" + key.toHex() + salt.toHex() + '\'';
    key.fill('\0');
    return raw;
}

} // namespace

ReadingKey::ReadingKey(QString path, QByteArray passphrase)
    : m_path(std::move(path))
    , m_passphrase(std::move(passphrase)) {}

ReadingKey::~ReadingKey() {
    m_passphrase.fill('\0');
    m_raw.fill('\0');
}

QByteArray ReadingKey::raw() {
    std::call_once(m_derived, [this] {
        QByteArray raw = derive(m_path, m_passphrase);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_raw = std::move(raw);
    });
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_raw;
}

void ReadingKey::refused() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_raw.fill('\0');
    m_raw.clear();
}
