#pragma once

#include "AppState.h"
#include "TestDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

// What the backup tests read back: the data file's counts and settings, the files
// written and their modes.

// Where another copy holds its lock until the command is over, the program's
// wait ends the same way however long it is: the test waits briefly.
inline void waitBrieflyForLocks() {
    TestDataFile::current().db().setBusyTimeout(50);
}

inline qint64 suppliers() {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT count(*) AS n FROM Supplier"))
        .integer(0, "n");
}

inline QString backupFromDate() {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT BackupFromDate FROM publicSet"))
        .text(0, "BackupFromDate");
}

inline qint64 logEntries(int type, const QString& start) {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT count(*) AS n FROM Log WHERE theType = ? AND substr(Event, 1, ?) = ?"),
               {type, start.size(), start})
        .integer(0, "n");
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray digest(const QString& path) {
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Files in `folder` apart from the ones named.
inline QStringList othersIn(const QString& folder, const QStringList& expected) {
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : expected)
        found.removeAll(name);
    return found;
}

inline int mode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}
