#include "AppError.h"
#include "AtomicFile.h"
#include "Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class tst_AtomicFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray readFile(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static int mode(const QString& file) {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }

private slots:
    void aLinkAtTheTargetIsReplacedNotFollowed() {
        writeFile(path(QStringLiteral("victim.txt")), "keep");
        QVERIFY(QFile::link(path(QStringLiteral("victim.txt")), path(QStringLiteral("sheet.xlsx"))));
        writeFileAtomically(path(QStringLiteral("sheet.xlsx")), "sheet", QStringLiteral("%1 %2"),
                            QStringLiteral("test"), 1);
        QCOMPARE(readFile(path(QStringLiteral("victim.txt"))), QByteArray("keep"));
        QVERIFY(!QFileInfo(path(QStringLiteral("sheet.xlsx"))).isSymLink());
        QCOMPARE(readFile(path(QStringLiteral("sheet.xlsx"))), QByteArray("sheet"));
    }

    void copiesAreOwnerOnly() {
        const QString source = path(QStringLiteral("data.Dll"));
        writeFile(source, QByteArray(300000, 'd'));
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        const QString fresh = path(QStringLiteral("kept.KVB"));
        QVERIFY(DurableFile::copyNew(source, fresh));
        QCOMPARE(mode(fresh), 0600);
        QCOMPARE(readFile(fresh), readFile(source));
        QVERIFY(!DurableFile::copyNew(source, fresh)); // never over an existing file

        const QString backup = path(QStringLiteral("backup.KVB"));
        writeFile(backup, "older backup");
        QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(DurableFile::copyOver(source, backup));
        QCOMPARE(mode(backup), 0600);
        QCOMPARE(readFile(backup), readFile(source));
        QVERIFY(!QFile::exists(backup + QStringLiteral(".partial")));

        const QString moved = path(QStringLiteral("moved.KVB"));
        QVERIFY(DurableFile::rename(source, moved, false));
        QCOMPARE(mode(moved), 0600);
        QVERIFY(!QFile::exists(source));
    }

    // Whether another process sees a lock on the database file's lock bytes.
    static bool lockedForOthers(const QString& file) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY);
            struct flock probe {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            probe.l_start = 0x40000000; // the pending, reserved and shared bytes
            probe.l_len = 512 + 2;
            const bool locked =
                descriptor >= 0 && ::fcntl(descriptor, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
            ::_exit(locked ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A copy taken under an exclusive hold on a database file keeps the hold:
    // closing a descriptor of the file would drop the process's locks on it.
    void aCopyThroughAnOpenFileKeepsTheDatabaseLock() {
        const QString file = path(QStringLiteral("held.Dll"));
        {
            Database create;
            create.open(file, "key", true);
            create.executeScript(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
        }
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        Database holder;
        holder.open(file, "key");
        holder.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
        QVERIFY(lockedForOthers(file));
        QVERIFY(DurableFile::copyNew(source, path(QStringLiteral("held.copy"))));
        QVERIFY(lockedForOthers(file));
        QCOMPARE(readFile(path(QStringLiteral("held.copy"))), readFile(file));
        holder.executeScript(QStringLiteral("COMMIT;"));
        QVERIFY(!lockedForOthers(file));
    }

    // A copy of many blocks, each told as it is done, is whole to its last odd byte, and
    // leaves the offset of the source's descriptor (which may be shared) where it was.
    void aLargeCopyIsWholeAndToldBlockByBlock() {
        QByteArray bytes(21 * 1024 * 1024 + 3, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 11);
        const QString file = path(QStringLiteral("large.Dll"));
        writeFile(file, bytes);
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(::lseek(source.handle(), 4096, SEEK_SET), off_t(4096));
        QList<qint64> told;
        const QString copy = path(QStringLiteral("large.copy"));
        QVERIFY(DurableFile::copyNew(source, copy, nullptr, nullptr, nullptr, [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(bytes.size()));
            told << done;
        }));
        QVERIFY(readFile(copy) == bytes);
        QVERIFY(told.size() > 1);
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        QCOMPARE(told.last(), qint64(bytes.size()));
        QCOMPARE(::lseek(source.handle(), 0, SEEK_CUR), off_t(4096));
    }

    void aMissingSourceLeavesTheTarget() {
        const QString target = path(QStringLiteral("target.KVB"));
        writeFile(target, "good");
        QString reason;
        QVERIFY(!DurableFile::copyOver(path(QStringLiteral("absent.Dll")), target, &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(readFile(target), QByteArray("good"));
    }
};

QTEST_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
