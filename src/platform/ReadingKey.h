#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

// The key that SQLCipher derives from a data file's passphrase and salt, derived
// once for the reading connections of one opening: every connection opened with
// the passphrase spends tens of milliseconds of a processor deriving it again,
// and a load of the register opens one per processor.
class ReadingKey {
public:
    ReadingKey(QString path, QByteArray passphrase);
    ~ReadingKey();
    ReadingKey(const ReadingKey&) = delete;
    ReadingKey& operator=(const ReadingKey&) = delete;

    // The derived key as SQLCipher takes a raw key (x'…' with the salt), derived
    // on the first call; empty when it cannot be had (the file unreadable, a
    // passphrase that is already a raw key) or did not open the file. The loads'
    // lowered threads share one derivation; a thread of normal priority never
    // waits for theirs (it would wait as long as they yield), but derives the key
    // itself.
    QByteArray raw();
    // The derived key did not open the file: later connections take the passphrase.
    void refused();

    // Lets tests hold a lowered thread as it starts deriving; empty for none.
    static void setLoweredDerivationHoldForTesting(std::function<void()> hold);

private:
    QString m_path;
    QByteArray m_passphrase;
    std::mutex m_mutex;
    std::condition_variable m_settledOrFree;
    bool m_settled = false;         // m_raw is the outcome of a derivation
    bool m_loweredDeriving = false; // a lowered thread is deriving it now
    QByteArray m_raw;
};
