#include "AppError.h"
#include "BackgroundPriority.h"
#include "Database.h"
#include "GuardedVfs.h"
#include "OtherCopy.h"
#include "ReadingKey.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <future>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class tst_Database : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void createSample(Database& db, const QString& file, const QByteArray& key) {
        db.open(file, key, true);
        db.executeScript(QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, Amount REAL);"));
    }

private slots:
    void writesAfterTheFileWasReplacedSaySo() {
        Database db;
        const QString file = path(QStringLiteral("replaced.db"));
        createSample(db, file, "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('before')"));
        {
            // Another copy of the program renames a new data file over this one.
            Database other;
            createSample(other, path(QStringLiteral("new.db")), "k");
        }
        QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("new.db"))).constData(),
                          QFile::encodeName(file).constData()),
                 0);
        try {
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('after')"));
            QFAIL("the write went to a file that is no longer the data file");
        } catch (const AppError& error) {
            QCOMPARE(
                error.description(),
                QStringLiteral(
                    "数据文件已被另一个正在运行的程序替换，本程序无法再保存数据。请关闭本程序后重新启动。"));
        }
    }

    // Reading connections open with the key derived from the passphrase, and with
    // the passphrase itself when another file (another salt) took the path.
    void readingConnectionsOpenWithTheDerivedKey() {
        const QString file = path(QStringLiteral("reading.db"));
        Database db;
        createSample(db, file, "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('first')"));
        const QByteArray raw = ReadingKey(file, "k").raw();
        QVERIFY(raw.startsWith("x'"));
        Database byRawKey;
        byRawKey.openForReading(file, raw);
        QCOMPARE(byRawKey.query(QStringLiteral("SELECT Name FROM T")).text(0, QStringLiteral("Name")),
                 QStringLiteral("first"));

        const auto open = db.readingOpener();
        Database reader;
        open(reader);
        QCOMPARE(reader.query(QStringLiteral("SELECT count(*) AS n FROM T")).integer(0, QStringLiteral("n")),
                 qint64(1));
        {
            Database other;
            createSample(other, path(QStringLiteral("other.db")), "k");
            other.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('a'), ('b')"));
        }
        QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("other.db"))).constData(),
                          QFile::encodeName(file).constData()),
                 0);
        open(reader);
        QCOMPARE(reader.query(QStringLiteral("SELECT count(*) AS n FROM T")).integer(0, QStringLiteral("n")),
                 qint64(2));
        QVERIFY(ReadingKey(file, "k").raw() != raw);
    }

    // A load's lowered thread may be the first to derive the reading key, and it yields to
    // every other thread of the machine: the thread answering the user must not wait for it.
    void aThreadOfNormalPriorityNeverWaitsForALoweredDerivation() {
        const QString file = path(QStringLiteral("lowered.db"));
        Database db;
        createSample(db, file, "k");
        ReadingKey key(file, "k");
        std::promise<void> started, release;
        std::shared_future<void> released = release.get_future().share();
        ReadingKey::setLoweredDerivationHoldForTesting([&started, released] {
            started.set_value();
            released.wait();
        });
        QByteArray fromLowered;
        std::thread lowered([&] {
            BackgroundPriority::lowerThisThread();
            fromLowered = key.raw();
        });
        started.get_future().wait();
        const QByteArray fromNormal = key.raw();
        release.set_value();
        lowered.join();
        ReadingKey::setLoweredDerivationHoldForTesting({});
        QVERIFY(fromNormal.startsWith("x'"));
        QCOMPARE(fromLowered, fromNormal);
    }

    // Whatever another thread of the program does with the data file while a transaction is
    // open leaves the transaction's locks in place: another copy of the program asking for the
    // write lock meanwhile is refused, and once both have committed, both changes are there.
    void aTransactionKeepsItsLocksWhileAnotherThreadReads_data() {
        QTest::addColumn<int>("reading");
        QTest::newRow("a reading connection opened") << 0;
        QTest::newRow("the reading key derived") << 1;
        QTest::newRow("a connection opened and closed") << 2;
    }
    void aTransactionKeepsItsLocksWhileAnotherThreadReads() {
        QFETCH(int, reading);
        const QString file = path(QStringLiteral("locks%1.db").arg(reading));
        Database db;
        createSample(db, file, "k");
        db.beginTransaction();
        const QString insert = QStringLiteral("INSERT INTO T (Name) VALUES (?)");
        for (int i = 0; i < 500; ++i)
            db.execute(insert, {QStringLiteral("this copy")});
        const auto open = db.readingOpener();
        std::thread([&] {
            Database reader;
            if (reading == 0)
                open(reader);
            else if (reading == 1)
                ReadingKey(file, "k").raw();
            else
                reader.openForReading(file, "k");
            if (reader.isOpen())
                reader.query(QStringLiteral("SELECT count(*) FROM T"));
        }).join();
        QCOMPARE(OtherCopy::write(file, "k", QStringLiteral("INSERT INTO T (Name) VALUES ('other copy')")),
                 OtherCopy::Outcome::Locked);
        for (int i = 0; i < 500; ++i)
            db.execute(insert, {QStringLiteral("this copy")});
        db.commit();
        QCOMPARE(OtherCopy::write(file, "k", QStringLiteral("INSERT INTO T (Name) VALUES ('other copy')")),
                 OtherCopy::Outcome::Committed);
        const RecordSet names =
            db.query(QStringLiteral("SELECT Name, count(*) AS n FROM T GROUP BY Name ORDER BY Name"));
        QCOMPARE(names.rowCount(), 2);
        QCOMPARE(names.text(0, QStringLiteral("Name")), QStringLiteral("other copy"));
        QCOMPARE(names.integer(0, QStringLiteral("n")), 1);
        QCOMPARE(names.integer(1, QStringLiteral("n")), 1000);
    }

    // A change cut off by a crash leaves its journal beside the file. A reading connection of the
    // program rolls it back and reads the file as it was; a connection opened only to read (a backup
    // copy being checked) cannot, and says so in words the office can act on.
    void aChangeCutOffByACrashIsRolledBackByTheReaders() {
        const QString file = path(QStringLiteral("cut-off.db"));
        Database db;
        createSample(db, file, "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('kept')"));
        const auto open = db.readingOpener();
        QVERIFY(
            OtherCopy::killMidChange(file, "k",
                                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                    "FROM n WHERE i < 2000) INSERT INTO T (Name) "
                                                    "SELECT hex(randomblob(100)) FROM n")));
        QVERIFY(QFileInfo(file + QStringLiteral("-journal")).size() > 0);
        try {
            Database copy;
            copy.openForReading(file, "k");
            QFAIL("a connection that may only read read past the journal");
        } catch (const AppError& error) {
            QVERIFY(error.description().contains(QStringLiteral("被中断的修改还没有撤回")));
        }
        qint64 rows = -1;
        std::thread([&] {
            try {
                Database reader;
                open(reader);
                rows = reader.query(QStringLiteral("SELECT count(*) AS n FROM T"))
                           .integer(0, QStringLiteral("n"));
            } catch (const AppError&) {
            }
        }).join();
        QCOMPARE(rows, qint64(1));
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }

    // Copy A restores a new file over the data file while copy B still holds the old one.
    // A then changes the new file and is held half-way, its journal beside the file and
    // part of its pages written; B reads. B must get the replaced-file message and leave
    // A's journal alone, so that the new file comes through whether A is then killed or
    // finishes. A runs in a child process, held and released through pipes.
    void aCopyOnAReplacedFileLeavesTheNewFilesJournalAlone_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the change is cut off") << true;
        QTest::newRow("the change finishes") << false;
    }
    void aCopyOnAReplacedFileLeavesTheNewFilesJournalAlone() {
        QFETCH(bool, killed);
        const QString file = path(QStringLiteral("restored.db"));
        const QString restored = path(QStringLiteral("copy.db"));
        QFile::remove(file);
        QFile::remove(restored);
        Database stale;
        createSample(stale, file, "k");
        stale.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('old file')"));
        {
            Database copy;
            createSample(copy, restored, "k");
            copy.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('restored')"));
        }
        {
            Database restorer;
            restorer.open(file, "k");
            FileHold hold(restorer, FileHold::Kind::Exclusive);
            QCOMPARE(::rename(QFile::encodeName(restored).constData(), QFile::encodeName(file).constData()),
                     0);
        }
        const qint64 restoredSize = QFileInfo(file).size();

        int held[2];
        int release[2];
        QCOMPARE(::pipe(held), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        if (writer == 0) {
            ::close(held[0]);
            ::close(release[1]); // so that the read below ends when the parent does
            int status = 1;
            try {
                Database db;
                db.open(file, "k");
                // A small cache writes pages into the file before the commit.
                db.execute(QStringLiteral("PRAGMA cache_size = 10"));
                db.beginTransaction();
                for (int i = 0; i < 3000; ++i)
                    db.execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QString(400, u'x')});
                char signal = 'h';
                char answer = 0;
                if (::write(held[1], &signal, 1) == 1 && ::read(release[0], &answer, 1) == 1) {
                    db.commit();
                    status = 0;
                }
            } catch (const AppError&) {
                status = 2;
            }
            ::_exit(status);
        }
        // Whatever way the test leaves, the child goes with it.
        struct Child {
            pid_t pid;
            ~Child() {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } child{writer};
        ::close(held[1]);
        ::close(release[0]);
        char signal = 0;
        QCOMPARE(::read(held[0], &signal, 1), ssize_t(1));
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
        QVERIFY(QFileInfo(file).size() > restoredSize); // pages already written

        try {
            stale.query(QStringLiteral("SELECT count(*) AS n FROM T"));
            QFAIL("the copy on the replaced file read on");
        } catch (const AppError& error) {
            QCOMPARE(
                error.description(),
                QStringLiteral(
                    "数据文件已被另一个正在运行的程序替换，本程序无法再保存数据。请关闭本程序后重新启动。"));
        }
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));

        if (killed) {
            QCOMPARE(::kill(writer, SIGKILL), 0);
        } else {
            const char go = 'c';
            QCOMPARE(::write(release[1], &go, 1), ssize_t(1));
        }
        int status = 0;
        QCOMPARE(::waitpid(writer, &status, 0), writer);
        child.pid = -1;
        ::close(held[0]);
        ::close(release[1]);
        if (!killed) {
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0); // the commit was reported done
        }

        Database check;
        check.open(file, "k");
        QCOMPARE(
            check.query(QStringLiteral("PRAGMA integrity_check")).text(0, QStringLiteral("integrity_check")),
            QStringLiteral("ok"));
        QCOMPARE(check.query(QStringLiteral("SELECT count(*) AS n FROM T WHERE Name = 'restored'"))
                     .integer(0, QStringLiteral("n")),
                 1);
        QCOMPARE(check.query(QStringLiteral("SELECT count(*) AS n FROM T")).integer(0, QStringLiteral("n")),
                 killed ? 1 : 3001);
    }

    // A commit whose last step, the journal's deletion, fails is reported as the file has it.
    // Something else removed the journal: the file is whole and nothing can roll it back, so
    // the commit is done. Another copy of the program found the journal and rolled the change
    // back (the file as before, the journal gone): the commit failed. The journal cannot be
    // deleted: the commit failed, and the next reader rolls the change back.
    void aCommitWhoseJournalIsNotDeletedIsReportedAsTheFileHasIt_data() {
        QTest::addColumn<int>("journal");
        QTest::addColumn<bool>("done");
        QTest::newRow("removed by something else") << 0 << true;
        QTest::newRow("rolled back by another copy") << 1 << false;
        QTest::newRow("cannot be deleted") << 2 << false;
    }
    void aCommitWhoseJournalIsNotDeletedIsReportedAsTheFileHasIt() {
        QFETCH(int, journal);
        QFETCH(bool, done);
        const QString file = path(QStringLiteral("journal%1.db").arg(journal));
        Database db;
        createSample(db, file, "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('before')"));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('committed')"));
        if (journal == 0)
            QVERIFY(QFile::remove(file + QStringLiteral("-journal")));
        GuardedVfs::setJournalDeleteHookForTesting([&](const char* name) {
            if (journal == 1) {
                // What the other copy's rollback leaves: the file as before the change, no journal.
                QFile rolledBack(file);
                if (!rolledBack.open(QIODevice::ReadWrite) || rolledBack.write(before) != before.size() ||
                    !rolledBack.resize(before.size()))
                    return SQLITE_IOERR_WRITE;
                rolledBack.close();
                ::unlink(name);
                return SQLITE_IOERR_DELETE_NOENT;
            }
            return journal == 2 ? SQLITE_IOERR_DELETE : SQLITE_OK;
        });
        bool reportedDone = true;
        try {
            db.commit();
        } catch (const AppError&) {
            reportedDone = false;
        }
        GuardedVfs::setJournalDeleteHookForTesting({});
        QCOMPARE(reportedDone, done);
        Database other;
        other.open(file, "k");
        QCOMPARE(other.query(QStringLiteral("SELECT count(*) AS n FROM T WHERE Name = 'committed'"))
                     .integer(0, QStringLiteral("n")),
                 done ? 1 : 0);
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }

    void boundValuesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil's ''quoted''");
        QTest::newRow("wildcards") << QStringLiteral("100% _done_");
        QTest::newRow("chinese") << QStringLiteral("北京市朝阳区供应商（有限公司）");
        QTest::newRow("sql text") << QStringLiteral("x'); DROP TABLE T; --");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void boundValuesRoundTrip() {
        QFETCH(QString, value);
        Database db;
        createSample(db, path(QStringLiteral("roundtrip.db")), "k");
        db.execute(QStringLiteral("INSERT INTO T (Name, Amount) VALUES (?, ?)"), {value, 12.5});
        const qint64 id = db.lastInsertId();
        const RecordSet rows = db.query(QStringLiteral("SELECT * FROM T WHERE Name = ?"), {value});
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, QStringLiteral("name")), value); // columns found without regard to case
        QCOMPARE(rows.integer(0, QStringLiteral("ID")), id);
        QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM T")).integer(0, QStringLiteral("n")), 1);
        db.close();
        QFile::remove(path(QStringLiteral("roundtrip.db")));
    }

    // A column found once reads as the row's own reads of it do, whatever is stored.
    void columnReadOnceReadsAsTheRow_data() {
        QTest::addColumn<QString>("value"); // SQL text of the stored value
        QTest::newRow("null") << QStringLiteral("NULL");
        QTest::newRow("integer") << QStringLiteral("-42");
        QTest::newRow("real") << QStringLiteral("0.1 + 0.2");
        QTest::newRow("whole real") << QStringLiteral("12.0");
        QTest::newRow("chinese text") << QStringLiteral("'北京市朝阳区'");
        QTest::newRow("empty text") << QStringLiteral("''");
        QTest::newRow("digits as text") << QStringLiteral("'007'");
        QTest::newRow("blob") << QStringLiteral("x'41004243'");
    }
    void columnReadOnceReadsAsTheRow() {
        QFETCH(QString, value);
        Database db;
        db.open(path(QStringLiteral("column.db")), "k", true);
        const QString sql = QStringLiteral("SELECT ") + value;
        struct Read {
            bool null = false;
            bool real = false;
            qint64 integer = 0;
            double number = 0;
            QByteArray text;
        };
        Read byRow;
        db.forEachRowView(sql, {}, [&byRow](const RowView& row) {
            byRow = {row.isNull(0), row.isReal(0), row.integer(0), row.real(0), row.utf8(0)};
            return true;
        });
        Read byColumn;
        db.forEachRowView(sql, {}, [&byColumn](const RowView& row) {
            const ColumnView column = row.column(0);
            const auto [text, length] = column.utf8View();
            byColumn = {column.isNull(), column.isReal(), column.integer(), column.real(),
                        QByteArray(text, length)};
            return true;
        });
        QCOMPARE(byColumn.null, byRow.null);
        QCOMPARE(byColumn.real, byRow.real);
        QCOMPARE(byColumn.integer, byRow.integer);
        QCOMPARE(byColumn.number, byRow.number);
        QCOMPARE(byColumn.text, byRow.text);
        db.close();
        QFile::remove(path(QStringLiteral("column.db")));
    }

    void textComparesWithoutCase() {
        Database db;
        createSample(db, path(QStringLiteral("case.db")), "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QStringLiteral("Admin")});
        QCOMPARE(
            db.query(QStringLiteral("SELECT ID FROM T WHERE Name = ?"), {QStringLiteral("aDMIN")}).rowCount(),
            1);
    }

    void failedTransactionLeavesNothing() {
        Database db;
        createSample(db, path(QStringLiteral("tx.db")), "k");
        try {
            Transaction transaction(db);
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('a')"));
            {
                Transaction inner(db);
                db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('b')"));
                inner.commit();
            }
            db.execute(QStringLiteral("INSERT INTO Missing (Name) VALUES ('c')"));
            transaction.commit();
            QFAIL("the insert into a missing table should have thrown");
        } catch (const AppError& error) {
            QVERIFY(error.number() < 0);
        }
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM T")).rowCount(), 0);

        // An inner level rolled back alone keeps the outer work.
        Transaction outer(db);
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('kept')"));
        {
            Transaction inner(db);
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('dropped')"));
        }
        outer.commit();
        const RecordSet rows = db.query(QStringLiteral("SELECT Name FROM T"));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, QStringLiteral("Name")), QStringLiteral("kept"));
    }

    void fileIsEncrypted() {
        const QString file = path(QStringLiteral("secret.db"));
        {
            Database db;
            createSample(db, file, "the-key");
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"),
                       {QStringLiteral("plain text marker")});
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("plain text marker"));
        QVERIFY(!bytes.contains("CREATE TABLE"));

        // Without a key the engine reads it as plain SQLite, and cannot.
        Database plain;
        QVERIFY_THROWS_EXCEPTION(AppError, plain.open(file, QByteArray()));
        QVERIFY(!plain.isOpen());
    }

    void wrongKeyGivesClearError() {
        const QString file = path(QStringLiteral("keyed.db"));
        {
            Database db;
            createSample(db, file, "right-key");
        }
        Database db;
        try {
            db.open(file, "wrong-key-XYZ");
            QFAIL("a wrong key should not open the file");
        } catch (const AppError& error) {
            QVERIFY(error.description().contains(QStringLiteral("密钥")));
            QVERIFY(!error.description().contains(QStringLiteral("wrong-key-XYZ")));
            QVERIFY(error.number() < 0);
        }
        QVERIFY(!db.isOpen());
    }

    void damagedAndMissingFiles() {
        const QString garbage = path(QStringLiteral("garbage.db"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        Database db;
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(garbage, "k"));
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(path(QStringLiteral("absent.db")), "k"));
        QVERIFY(!QFile::exists(path(QStringLiteral("absent.db"))));
    }

    // Threads of every priority share SQLite: it takes no lock of its own around
    // their allocations (its memory statistics, whose lock a lowered thread
    // preempted inside would make the window's thread wait for).
    void sqliteKeepsNoMemoryStatistics() {
        Database db;
        createSample(db, path(QStringLiteral("statistics.db")), "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('counted?')"));
        QCOMPARE(db.query(QStringLiteral("SELECT Name FROM T")).rowCount(), 1);
        QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
    }

    void closedConnectionThrows() {
        Database db;
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(AppError, db.execute(QStringLiteral("DELETE FROM T")));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
