#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

// Another copy of the program working on the same data file, played by the stock
// sqlcipher tool in a process of its own (with connections of its own: a child made by
// fork() would share this process's idea of its locks). It asks for the file's write
// lock without waiting, runs `sql` and commits.
namespace OtherCopy {

enum class Outcome {
    Committed, // told that its change is in the file
    Locked,    // refused: the file is locked
    Failed,    // anything else (the tool's message was printed)
};

Outcome write(const QString& dataFile, const QByteArray& key, const QString& sql);

// Runs `sql` in a transaction with a small page cache, so that changed pages reach the
// file before the commit, and kills the tool before it commits: the file is left with
// its journal beside it (hot), as a crash or a power cut leaves it. False when the
// change did not get that far.
bool killMidChange(const QString& dataFile, const QByteArray& key, const QString& sql);

// Holds the file exclusively (BEGIN EXCLUSIVE, so that no other connection reads it)
// for `milliseconds` from the moment it returns, then commits; whoever waits for it
// meanwhile sees a busy file. False when the hold could not be had.
bool holdExclusively(const QString& dataFile, const QByteArray& key, int milliseconds);
// Waits until the hold above has ended (its tool gone); false when it failed.
bool holdEnded();

// Numbered saves of another program, each a row of its own (Basic, Field 'other'),
// tried without waiting for a lock; kept apart by whether they were reported done.
class Saves {
public:
    Saves(QString dataFile, QByteArray key)
        : m_dataFile(std::move(dataFile))
        , m_key(std::move(key)) {}
    // Tries the next save; its outcome.
    Outcome tryOne();
    // The numbers of the saves reported done, and of all tried.
    const QStringList& done() const { return m_done; }
    int tried() const { return m_tried; }
    // The numbers of the saves found in `file` (opened with `key`), in order.
    static QStringList foundIn(const QString& file, const QByteArray& key);

private:
    QString m_dataFile;
    QByteArray m_key;
    QStringList m_done;
    int m_tried = 0;
};

// A row count read by the tool, or -1.
qint64 count(const QString& dataFile, const QByteArray& key, const QString& sql);

} // namespace OtherCopy
