/*
 * Derives an SQLCipher raw key once per ReadingKey and hands the same text to every later caller.
 * raw() reads the salt through the file's kept descriptor and runs PBKDF2 outside the lock,
 * keeping the first result to settle. Threads of lowered priority take turns through
 * m_loweredDeriving and the condition variable, while a normal thread derives at once. refused()
 * empties the settled key, so later calls return the empty text.
 */
#include "ReadingKey.h"

#include "BackgroundPriority.h"
#include "CipherFormat.h"
#include "KeptDescriptor.h"

#include <openssl/evp.h>
#include <unistd.h>
#include <utility>

namespace {

// The derivation of the data file's format (which every opening states): PBKDF2
// over the passphrase and the file's first bytes (its salt).
using CipherFormat::kKeyBytes;
using CipherFormat::kSaltBytes;
constexpr int kRounds = CipherFormat::kKdfRounds;

QByteArray derive(const QString& path, const QByteArray& passphrase) {
    // An empty passphrase has nothing to derive, and one already in x'…' form goes to SQLCipher as
    // it is; both give the empty text that stands for no raw key.
    if (passphrase.isEmpty() || passphrase.startsWith("x'"))
        return {};
    // Read through the descriptor kept for the file: closing one of its own would drop
    // the locks that the program's connections hold on it.
    const int descriptor = KeptDescriptor::of(path);
    QByteArray salt(kSaltBytes, '\0');
    if (descriptor < 0 || ::pread(descriptor, salt.data(), kSaltBytes, 0) != kSaltBytes)
        return {};
    QByteArray key(kKeyBytes, '\0');
    const EVP_MD* digest = EVP_get_digestbyname(CipherFormat::kKdfDigest);
    if (!digest ||
        PKCS5_PBKDF2_HMAC(passphrase.constData(), int(passphrase.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), kSaltBytes, kRounds,
                          digest, kKeyBytes, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    // The text is x', the key's hex, the salt's hex and a closing quote: 2·kKeyBytes +
    // 2·kSaltBytes + 3 characters.
    QByteArray raw = "x'" + key.toHex() + salt.toHex() + '\'';
    key.fill('\0');
    return raw;
}

std::mutex holdMutex;
std::function<void()> loweredDerivationHold;

// Copies the hook under holdMutex and calls it after releasing the lock, so a hook that blocks
// never keeps a test from setting another.
void holdForTesting() {
    std::function<void()> hold;
    {
        const std::lock_guard<std::mutex> lock(holdMutex);
        hold = loweredDerivationHold;
    }
    if (hold)
        hold();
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
    const bool lowered = BackgroundPriority::isLowered();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (lowered) {
        // A lowered thread waits while another lowered thread derives; the first to find none
        // deriving claims the turn.
        m_settledOrFree.wait(lock, [this] { return m_settled || !m_loweredDeriving; });
        if (!m_settled)
            m_loweredDeriving = true;
    }
    if (m_settled)
        return m_raw;
    // The lock is released while deriving, so other callers can still read a key that has settled.
    lock.unlock();
    if (lowered)
        holdForTesting();
    QByteArray derived = derive(m_path, m_passphrase);
    lock.lock();
    // Of racing derivations the first to settle wins, so every caller gets the same text; when
    // another won, the zero fill below clears this unused result.
    if (!m_settled) {
        m_raw = derived;
        m_settled = true;
    }
    derived.fill('\0');
    if (lowered) {
        // Releases the turn and wakes the waiting lowered threads, which then find the key
        // settled.
        m_loweredDeriving = false;
        m_settledOrFree.notify_all();
    }
    return m_raw;
}

void ReadingKey::refused() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_raw.fill('\0');
    m_raw.clear();
}

void ReadingKey::setLoweredDerivationHoldForTesting(std::function<void()> hold) {
    const std::lock_guard<std::mutex> lock(holdMutex);
    loweredDerivationHold = std::move(hold);
}
