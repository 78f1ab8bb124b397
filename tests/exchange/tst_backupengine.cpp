#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "BackupChecks.h"
#include "BackupEngine.h"
#include "BackupReadMe.h"
#include "Clock.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "Database.h"
#include "OtherCopy.h"
#include "TestDataFile.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The copy of the data file and the read-me beside it, without a window. The engine
// links no widgets, so it can show no box: what it has to say, it throws.
class tst_BackupEngine : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void due_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("due");
        QTest::newRow("never backed up") << ""
                                         << "7" << true;
        QTest::newRow("interval passed") << "2026-05-07"
                                         << "7" << true;
        QTest::newRow("interval not passed") << "2026-05-08"
                                             << "7" << false;
        QTest::newRow("every day, backed up today") << "2026-05-14"
                                                    << "1" << false;
    }
    void due() {
        QFETCH(QString, from);
        QFETCH(QString, days);
        QFETCH(bool, due);
        QCOMPARE(BackupEngine::isDue(from, days, QDate(2026, 5, 14)), due);
    }

    void backupStaysGoodWhenItsLogEntryWaitsOnALock() {
        TestDataFile data;
        Database other; // another copy of the program, busy with a change
        other.open(data.dataFile(), DataFileKey::builtIn());
        other.beginTransaction();
        waitBrieflyForLocks();
        other.execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('另一个程序')"));
        const QString target = m_home.filePath(QStringLiteral("locked.KVB"));
        BackupEngine::copyDataFile(data.db(), target, false,
                                   "admin"); // throws when the backup is reported as failed
        // The copy read the file without dropping the change's locks: a third copy is kept out.
        QCOMPARE(OtherCopy::write(data.dataFile(), DataFileKey::builtIn(),
                                  QStringLiteral("INSERT INTO Supplier (Name) VALUES ('第三个程序')")),
                 OtherCopy::Outcome::Locked);
        other.rollback();
        QCOMPARE(QFileInfo(target).size(), QFileInfo(data.dataFile()).size());
        QVERIFY(data.db().isOpen());
        QFile::remove(target);
    }

    // Another program saves at each step of a backup: while the data file is copied its
    // save is refused at once (it would wait), and once the copy is written the backup has
    // let go, so saves during the copy's check and its naming are done. Every save reported
    // done is in the data file; the backup holds the file as it was copied.
    void anotherProgramSavesDuringABackup() {
        TestDataFile data;
        OtherCopy::Saves saves(data.dataFile(), DataFileKey::builtIn());
        QMap<BackupEngine::Step, OtherCopy::Outcome> outcomes;
        BackupEngine::setStepHookForTesting(
            [&](BackupEngine::Step step) { outcomes[step] = saves.tryOne(); });
        const QString target = m_home.filePath(QStringLiteral("saves.KVB"));
        BackupEngine::copyDataFile(data.db(), target, false, "admin");
        BackupEngine::setStepHookForTesting({});
        QCOMPARE(outcomes.value(BackupEngine::Step::Copy), OtherCopy::Outcome::Locked);
        QCOMPARE(outcomes.value(BackupEngine::Step::Verify), OtherCopy::Outcome::Committed);
        QCOMPARE(outcomes.value(BackupEngine::Step::Rename), OtherCopy::Outcome::Committed);
        QCOMPARE(OtherCopy::Saves::foundIn(data.dataFile(), DataFileKey::builtIn()), saves.done());
        QCOMPARE(OtherCopy::Saves::foundIn(target, DataFileKey::builtIn()), QStringList());
        QFile::remove(target);
    }

    // A backup that fails at any step records nothing: no success entry, the date
    // unmoved, the earlier backup of that name intact, nothing left beside it.
    void failedStepRecordsNothing_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("copy") << int(BackupEngine::Step::Copy);
        QTest::newRow("verify") << int(BackupEngine::Step::Verify);
        QTest::newRow("rename") << int(BackupEngine::Step::Rename);
    }
    void failedStepRecordsNothing() {
        QFETCH(int, step);
        TestDataFile data;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("上次.KVB"));
        writeFile(target, "the earlier backup");
        data.db().execute(QStringLiteral("UPDATE publicSet SET BackupFromDate = '2026-01-01'"));
        BackupEngine::failStepForTesting(BackupEngine::Step(step));
        bool thrown = false;
        try {
            BackupEngine::copyDataFile(data.db(), target, false, "admin");
        } catch (const AppError&) {
            thrown = true;
        }
        BackupEngine::failStepForTesting(std::nullopt);
        QVERIFY(thrown);
        QVERIFY(data.db().isOpen());
        QCOMPARE(readAll(target), QByteArray("the earlier backup"));
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("上次.KVB")}), QStringList());
        QCOMPARE(backupFromDate(), QStringLiteral("2026-01-01"));
        QCOMPARE(logEntries(1, QStringLiteral("用户手动备份")), 0);

        // The same backup without the fault replaces the earlier one.
        const QByteArray copied = digest(data.dataFile());
        BackupEngine::copyDataFile(data.db(), target, false, "admin");
        QCOMPARE(digest(target), copied);
        QCOMPARE(mode(target), 0600);
        QCOMPARE(backupFromDate(), QStringLiteral("2026-05-14"));
        QCOMPARE(logEntries(1, QStringLiteral("用户手动备份")), 1);
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("上次.KVB"), QStringLiteral("请先阅读.txt")}),
                 QStringList());
    }

    // The check runs while the copy is flushed: a copy it refuses (here, as the data
    // file it copies, without the settings row) is removed once the flush is over, and
    // the earlier backup of that name stays.
    void aCopyTheCheckRefusesIsNotKept() {
        TestDataFile data;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("上次.KVB"));
        writeFile(target, "the earlier backup");
        data.db().execute(QStringLiteral("DELETE FROM publicSet"));
        QString refusal;
        try {
            BackupEngine::copyDataFile(data.db(), target, false, "admin");
        } catch (const AppError& error) {
            refusal = error.description();
        }
        QVERIFY2(refusal.contains(QStringLiteral("不能用于恢复")) &&
                     refusal.contains(QStringLiteral("publicSet")),
                 qPrintable(refusal));
        QCOMPARE(readAll(target), QByteArray("the earlier backup"));
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("上次.KVB")}), QStringList());
        QCOMPARE(logEntries(1, QStringLiteral("用户手动备份")), 0);
    }

    // The copy passes the gate a restore passes it through before it counts as a backup:
    // a data file holding a text past the gate's bound makes no backup, and the refusal
    // is the gate's own, as the restore of that copy would say it.
    void aCopyTheRestoreWouldRefuseIsNoBackup() {
        TestDataFile data;
        QTemporaryDir folder;
        {
            Database plain; // past the program's own writers
            plain.open(data.dataFile(), DataFileKey::builtIn());
            // A script, as every commit of the program is held to the bounds.
            plain.executeScript(
                QStringLiteral("INSERT INTO Supplier (Name) VALUES ('%1');").arg(QString(61, u'长')));
        }
        const QString staged = folder.filePath(QStringLiteral("staged"));
        QVERIFY(QFile::copy(data.dataFile(), staged));
        QString gateSays;
        try {
            DataFileGate::admit(staged, appPath + QStringLiteral("Support/"));
        } catch (const AppError& error) {
            gateSays = error.description();
        }
        QVERIFY(!gateSays.isEmpty());
        QVERIFY(QFile::remove(staged));

        const QString target = folder.filePath(QStringLiteral("备份.KVB"));
        QString refusal;
        try {
            BackupEngine::copyDataFile(data.db(), target, false, "admin");
        } catch (const AppError& error) {
            refusal = error.description();
        }
        QVERIFY2(refusal.contains(QStringLiteral("不能用于恢复")) && refusal.endsWith(gateSays),
                 qPrintable(refusal));
        QCOMPARE(othersIn(folder.path(), {}), QStringList());
        QCOMPARE(logEntries(1, QStringLiteral("用户手动备份")), 0);
        QVERIFY(data.db().isOpen());
    }

    void forbiddenTargets_data() {
        QTest::addColumn<QString>("name"); // under the program folder
        QTest::addColumn<bool>("forbidden");
        QTest::newRow("data file") << "Support/Kelvaro.Dll" << true;
        QTest::newRow("data file, other letter case") << "Support/kelvaro.dll" << true;
        QTest::newRow("data file, roundabout path") << "Support/../Support/./Kelvaro.Dll" << true;
        QTest::newRow("data file, through a linked folder") << "linked/Kelvaro.Dll" << true;
        QTest::newRow("rollback journal") << "Support/Kelvaro.Dll-journal" << true;
        QTest::newRow("write-ahead log") << "Support/Kelvaro.Dll-wal" << true;
        QTest::newRow("shared memory") << "Support/Kelvaro.Dll-shm" << true;
        QTest::newRow("replacement file") << "Support/Kelvaro_New.Dll" << true;
        QTest::newRow("copy beside the data file") << "Support/Kelvaro.KVB" << false;
        QTest::newRow("copy in the program folder") << "备份.KVB" << false;
    }
    void forbiddenTargets() {
        QFETCH(QString, name);
        QFETCH(bool, forbidden);
        TestDataFile data;
        QVERIFY(QFile::link(data.supportFolder(), data.programFolder() + QStringLiteral("linked")));
        const QString target = data.programFolder() + name;
        QCOMPARE(BackupEngine::isForbiddenTarget(target), forbidden);
        if (!forbidden)
            return;
        const QByteArray before = digest(data.dataFile());
        QVERIFY_THROWS_EXCEPTION(AppError, BackupEngine::copyDataFile(data.db(), target, false, "admin"));
        QVERIFY(data.db().isOpen());
        QCOMPARE(digest(data.dataFile()), before);
        QCOMPARE(suppliers(), 0);
        QCOMPARE(logEntries(1, QStringLiteral("用户手动备份")), 0);
    }

    // Each backup adds one UTF-8 record to the read-me beside it; manual and
    // automatic records differ only in their signature line.
    void readMeRecords() {
        TestDataFile data;
        QTemporaryDir folder;
        const QString manual = folder.filePath(QStringLiteral("手动.KVB"));
        BackupEngine::copyDataFile(data.db(), manual, false, "admin");
        m_clock.advanceSeconds(60);
        const QString automatic = folder.filePath(QStringLiteral("自动.KVB"));
        BackupEngine::copyDataFile(data.db(), automatic, true, "admin");
        m_clock.advanceSeconds(-60);

        const QByteArray bytes = readAll(folder.filePath(QStringLiteral("请先阅读.txt")));
        const QString text = QString::fromUtf8(bytes);
        QCOMPARE(text.toUtf8(), bytes); // valid UTF-8 throughout
        const QString rule(30, QChar(0x2501));
        const QString head = QStringLiteral("\"\r\n") + rule +
                             QStringLiteral("\r\n\r\nTenvora 标准版2.00 数据备份\r\n\r\n"
                                            "*.KVB 为Tenvora 数据备份文件，为了以后准确恢复\r\n"
                                            "您的数据，请勿随便修改、删除本目录下的以下文件：\r\n");
        const QStringList records = text.split(QStringLiteral("\"\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(records.size(), 2);
        QCOMPARE(text.count(head), 2);
        QVERIFY(text.startsWith(head + manual + QStringLiteral("\r\n\r\n") + rule +
                                QStringLiteral("\r\n\r\n") + QString(18, u' ') +
                                QStringLiteral("[DRAVOLEN] ")));
        QVERIFY(records[0].indexOf(QStringLiteral("【系统自动备份】")) < 0);
        QVERIFY(text.contains(automatic + QStringLiteral("\r\n\r\n") + rule + QStringLiteral("\r\n\r\n") +
                              QString(12, u' ') + QStringLiteral("[DRAVOLEN] ")));
        QVERIFY(text.endsWith(QStringLiteral("  【系统自动备份】\"\r\n")));
    }

    // A link planted at the read-me's place is not followed: the file it names stays as it was.
    void readMeLinkIsNotFollowed_data() {
        QTest::addColumn<bool>("symbolic");
        QTest::newRow("symbolic link") << true;
        QTest::newRow("hard link") << false;
    }
    void readMeLinkIsNotFollowed() {
        QFETCH(bool, symbolic);
        TestDataFile data;
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
        writeFile(victim, "keep");
        const QString readMe = folder.filePath(QStringLiteral("请先阅读.txt"));
        if (symbolic)
            QVERIFY(QFile::link(victim, readMe));
        else
            QCOMPARE(::link(QFile::encodeName(victim).constData(), QFile::encodeName(readMe).constData()), 0);
        const QString copy = folder.filePath(QStringLiteral("手动.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        QVERIFY(QFile::exists(copy));
        QCOMPARE(readAll(victim), QByteArray("keep"));
        QCOMPARE(QFileInfo(readMe).isSymLink(), symbolic);
        QVERIFY(!BackupReadMe::append(copy, false, QDateTime::currentDateTime()));
        QCOMPARE(readAll(victim), QByteArray("keep"));
    }

    // Temporary files of backups that were cut off go at the next backup into that
    // folder; files of other programs, and one another copy is still writing, stay.
    void nextBackupRemovesStalePartials() {
        TestDataFile data;
        QTemporaryDir folder;
        const QStringList stale{QStringLiteral("2026-05-13 09_00_00[V2.00].KVB.partial"),
                                QStringLiteral("x.kvb.partial2"), QStringLiteral("manual.partial")};
        for (const QString& name : stale)
            writeFile(folder.filePath(name), QByteArray(100, 'x'));
        writeFile(folder.filePath(QStringLiteral("notes.txt.partial")), "notes");
        const QString busy = folder.filePath(QStringLiteral("2026-05-14 09_00_00[V2.00].KVB.partial"));
        DurableFile::FileClaim claim;
        QVERIFY(DurableFile::copyNew(data.dataFile(), busy, nullptr, nullptr, &claim));

        BackupEngine::copyDataFile(data.db(), folder.filePath(QStringLiteral("manual")), false, "admin");
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("manual"), QStringLiteral("请先阅读.txt")}),
                 (QStringList{QStringLiteral("2026-05-14 09_00_00[V2.00].KVB.partial"),
                              QStringLiteral("notes.txt.partial")}));
        claim.release();
        BackupEngine::copyDataFile(data.db(), folder.filePath(QStringLiteral("manual")), false, "admin");
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("manual"), QStringLiteral("请先阅读.txt")}),
                 QStringList{QStringLiteral("notes.txt.partial")});
    }

    // Two copies of the program back up into one folder at the same time, under the same name (as
    // two automatic backups in the same second): neither takes the other's temporary file. Each
    // copy is this test program started anew (see initMain), not a fork of a process that runs
    // threads: the child of such a fork may only exec, as the sanitizers hold it to.
    void twoCopiesBackUpIntoOneFolder() {
        TestDataFile data(false);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("same.KVB"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TST_BACKUPENGINE_PROGRAM_FOLDER"), data.programFolder());
        environment.insert(QStringLiteral("TST_BACKUPENGINE_TARGET"), target);
        QProcess copies[2];
        for (QProcess& copy : copies) {
            copy.setProcessEnvironment(environment);
            copy.setProcessChannelMode(QProcess::ForwardedChannels);
            copy.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(copy.waitForStarted(-1));
        }
        // Both wait for the end of their input, so that they back up at the same time.
        for (QProcess& copy : copies)
            copy.closeWriteChannel();
        for (QProcess& copy : copies) {
            QVERIFY(copy.waitForFinished(-1));
            QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy.exitCode(), 0);
        }
        QCOMPARE(othersIn(folder.path(), {QStringLiteral("same.KVB"), QStringLiteral("请先阅读.txt")}),
                 QStringList());
        Database copy;
        copy.openForReading(target, DataFileKey::builtIn());
    }

public:
    // Before the test runs: when started as one of the copies above, backs up 25 times
    // into the target named and ends, its exit code the outcome.
    static void initMain() {
        const QString folder = qEnvironmentVariable("TST_BACKUPENGINE_PROGRAM_FOLDER");
        const QString target = qEnvironmentVariable("TST_BACKUPENGINE_TARGET");
        if (folder.isEmpty() || target.isEmpty())
            return;
        char ignored[64];
        while (std::fread(ignored, 1, sizeof ignored, stdin) > 0) { // returns once the test closes it
        }
        int argc = 1;
        char name[] = "tst_backupengine";
        char* argv[] = {name, nullptr};
        const QCoreApplication application(argc, argv);
        int status = 0;
        try {
            AppFolders::setProgramFolderForTesting(folder);
            appPath = folder;
            Database db;
            db.open(folder + QStringLiteral("Support/Kelvaro.Dll"), DataFileKey::builtIn());
            for (int round = 0; round < 25; ++round)
                BackupEngine::copyDataFile(db, target, false, "admin");
        } catch (const AppError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            status = 1;
        }
        std::fflush(stderr);
        std::exit(status);
    }
};

QTEST_MAIN(tst_BackupEngine)
#include "tst_backupengine.moc"
