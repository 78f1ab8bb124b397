#pragma once

#include <QByteArray>
#include <QString>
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
    // passphrase that is already a raw key) or did not open the file.
    QByteArray raw();
    // The derived key did not open the file: later connections take the passphrase.
    void refused();

private:
    QString m_path;
    QByteArray m_passphrase;
    std::once_flag m_derived;
    std::mutex m_mutex;
    QByteArray m_raw;
};
