#include "AppError.h"
#include "AtomicFile.h"
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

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
    // Only a regular file is copied, and refused at once otherwise (a pipe would block the
    // opening for ever, a device would fill the disk), by what it is; nothing is written.
    void onlyARegularFileIsCopied_data() {
        QTest::addColumn<QString>("kind"); // what stands at the source's path
        QTest::addColumn<bool>("linked");  // reached through a symbolic link
        QTest::addColumn<QString>("named");
        for (const bool linked : {false, true}) {
            const char* suffix = linked ? ", linked" : "";
            QTest::newRow(qPrintable(QStringLiteral("device%1").arg(suffix)))
                << "device" << linked << "字符设备";
            QTest::newRow(qPrintable(QStringLiteral("pipe%1").arg(suffix)))
                << "pipe" << linked << "命名管道（FIFO）";
            QTest::newRow(qPrintable(QStringLiteral("folder%1").arg(suffix)))
                << "folder" << linked << "文件夹";
        }
    }
    void onlyARegularFileIsCopied() {
        QFETCH(QString, kind);
        QFETCH(bool, linked);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QString source = QStringLiteral("/dev/zero");
        if (kind == u"pipe") {
            source = dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == u"folder") {
            source = dir.filePath(QStringLiteral("folder"));
            QVERIFY(QDir().mkdir(source));
        }
        if (linked) {
            QVERIFY(QFile::link(source, dir.filePath(QStringLiteral("chosen.KVB"))));
            source = dir.filePath(QStringLiteral("chosen.KVB"));
        }
        const QString target = dir.filePath(QStringLiteral("copy.partial"));
        QString reason;
        DurableFile::CopySide side = DurableFile::CopySide::None;
        DurableFile::FileClaim claim;
        QVERIFY(!DurableFile::copyNew(source, target, &reason, &side, &claim));
        QCOMPARE(side, DurableFile::CopySide::Source);
        QVERIFY2(reason.contains(named), qPrintable(reason));
        QCOMPARE(reason.contains(QStringLiteral("符号链接")), linked);
        QVERIFY(!QFileInfo::exists(target));
    }

    // A copy takes the size the file had when it was opened, and no other: a file that grows
    // or shrinks meanwhile (another program writing it) is refused, nothing left behind.
    void aFileThatChangesSizeDuringTheCopyIsRefused_data() {
        QTest::addColumn<qint64>("changedTo");
        QTest::newRow("grows") << qint64(30 * 1024 * 1024);
        QTest::newRow("shrinks") << qint64(9 * 1024 * 1024);
    }
    void aFileThatChangesSizeDuringTheCopyIsRefused() {
        QFETCH(qint64, changedTo);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("growing.KVB"));
        writeFile(source, QByteArray(20 * 1024 * 1024, 'g'));
        const QString target = dir.filePath(QStringLiteral("copy.partial"));
        QString reason;
        bool changed = false;
        QVERIFY(!DurableFile::copyNew(source, target, &reason, nullptr, nullptr, [&](qint64, qint64) {
            if (!std::exchange(changed, true))
                QVERIFY(QFile::resize(source, changedTo));
        }));
        QVERIFY(changed);
        QCOMPARE(reason, QStringLiteral("复制期间文件的大小发生了变化"));
        QVERIFY(!QFileInfo::exists(target));
    }

    static int openDescriptors() {
        return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size());
    }

    // Whatever ends a copy, its descriptors are closed and its unfinished target is gone with
    // its claim: also when the progress callback throws.
    void aCopyCutOffByItsCallbackLeavesNothing() {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("data.Dll"));
        writeFile(source, QByteArray(12 * 1024 * 1024, 'd'));
        const QString target = dir.filePath(QStringLiteral("copy.partial"));
        const int before = openDescriptors();
        DurableFile::FileClaim claim;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            DurableFile::copyNew(source, target, nullptr, nullptr, &claim,
                                 [](qint64, qint64) { throw std::runtime_error("stop"); }));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(openDescriptors(), before);
        QVERIFY(DurableFile::copyNew(source, target)); // the name is free again
    }

    // A journal beside a file holds a change cut off in that file: no rename takes the file
    // away from it, nor puts another file beside it.
    void aRenameNeverSeparatesAFileFromItsJournal_data() {
        QTest::addColumn<QString>("journalBeside");
        QTest::addColumn<bool>("replace");
        QTest::newRow("beside the file renamed") << "from" << false;
        QTest::newRow("beside the name it takes") << "to" << true;
    }
    void aRenameNeverSeparatesAFileFromItsJournal() {
        QFETCH(QString, journalBeside);
        QFETCH(bool, replace);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("copy.partial"));
        const QString to = dir.filePath(QStringLiteral("data.Dll"));
        writeFile(from, "new");
        writeFile(to, "old");
        writeFile((journalBeside == u"from" ? from : to) + QStringLiteral("-journal"), "journal");
        QString reason;
        QVERIFY(!DurableFile::rename(from, to, replace, &reason));
        QVERIFY2(reason.contains(QStringLiteral("-journal")), qPrintable(reason));
        QCOMPARE(readFile(from), QByteArray("new"));
        QCOMPARE(readFile(to), QByteArray("old"));
        if (journalBeside == u"to") {
            QVERIFY(!DurableFile::copyOver(from, to, &reason));
            QCOMPARE(readFile(to), QByteArray("old"));
        }
    }
};

QTEST_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
