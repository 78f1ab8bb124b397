#include "AppError.h"
#include "AppFolders.h"
#include "DataFileKey.h"
#include "DataFileLeftovers.h"
#include "DataFileRekey.h"
#include "Database.h"
#include "OtherCopy.h"
#include "TestDataFile.h"

#include <QFile>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

using DataFileRekey::Step;

// The data file given a key of its own before the connection opens, without a window.
class tst_DataFileRekey : public QObject {
    Q_OBJECT

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void trailingSeparator_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "/opt/tool"
                                << "/opt/tool/";
        QTest::newRow("already ends") << "/opt/tool/"
                                      << "/opt/tool/";
        QTest::newRow("root") << "/"
                              << "/";
    }
    void trailingSeparator() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(AppFolders::withTrailingSeparator(folder), expected);
    }

    // A copy stopped half-way (what the progress throws stops it, as a failure in the copy
    // would) leaves the data file as it was and nothing beside it.
    void aCopyStoppedHalfWayLeavesTheFormerFile() {
        TestDataFile data(false);
        const QByteArray before = readFile(data.dataFile());
        int copied = -1;
        try {
            DataFileRekey::secureDataFile(
                data.dataFile(), data.supportFolder(), [&](Step step, int permille) {
                    if (step == Step::Copy && permille >= 350) {
                        copied = permille;
                        throw AppError(QStringLiteral("stopped"), QStringLiteral("test"), -1);
                    }
                });
            QFAIL("the key change went on");
        } catch (const AppError& error) {
            QCOMPARE(error.description(), QStringLiteral("无法复制数据文件以更换密钥（stopped）。"));
        }
        QVERIFY(copied >= 350 && copied < 700);
        QCOMPARE(readFile(data.dataFile()), before);
        QCOMPARE(leftBeside(data), QStringList());
        Database check;
        check.openForReading(data.dataFile(), DataFileKey::builtIn());
    }

    // Two copies of the program start at once on a file that still has the built-in key: one gives
    // it its key, the other waits for it and then uses the same file, or says that the file is in
    // use. Each child writes a row once started; every row written is there in the end.
    void twoCopiesStartingTogetherShareOneKey() {
        for (int round = 0; round < 4; ++round) {
            TestDataFile data(false);
            int gate[2];
            QCOMPARE(::pipe(gate), 0);
            pid_t children[2];
            for (int child = 0; child < 2; ++child) {
                children[child] = ::fork();
                QVERIFY(children[child] >= 0);
                if (children[child] != 0)
                    continue;
                ::close(gate[1]);
                char released = 0;
                (void)!::read(gate[0], &released, 1); // returns when the parent closes the gate
                int status = 2;
                try {
                    DataFileRekey::secureDataFile(data.dataFile(), data.supportFolder());
                    Database db;
                    DataFileKey::open(db, data.dataFile(), data.supportFolder());
                    db.execute(QStringLiteral("INSERT INTO Basic (Field, Name) VALUES ('started', ?)"),
                               {QString::number(child)});
                    status = 0;
                } catch (const AppError& error) {
                    if (error.description() ==
                        QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。"))
                        status = 1;
                }
                ::_exit(status);
            }
            ::close(gate[0]);
            ::close(gate[1]);
            QStringList started;
            for (int child = 0; child < 2; ++child) {
                int status = 0;
                QCOMPARE(::waitpid(children[child], &status, 0), children[child]);
                QVERIFY(WIFEXITED(status));
                QVERIFY2(WEXITSTATUS(status) <= 1, "a start failed other than with the in-use message");
                if (WEXITSTATUS(status) == 0)
                    started << QString::number(child);
            }
            QVERIFY(!started.isEmpty());
            Database check;
            check.openForReading(data.dataFile(), DataFileKey::configured(data.supportFolder()));
            QCOMPARE(check.query(QStringLiteral("PRAGMA integrity_check"))
                         .text(0, QStringLiteral("integrity_check")),
                     QStringLiteral("ok"));
            QStringList rows;
            check.forEachRow(QStringLiteral("SELECT Name FROM Basic WHERE Field = 'started' ORDER BY Name"),
                             {}, [&](const QVariantList& row) { rows << row.at(0).toString(); });
            QCOMPARE(rows, started);
            QVERIFY(!QFile::exists(DataFileRekey::stagedPath(data.dataFile())));
        }
    }
    // Another program saves at each step of a re-key: the file is held exclusively, so
    // each save is refused at once (it would wait); one after the re-key, with the new
    // key, is done. Every save reported done is in the file.
    void anotherProgramSavesDuringAReKey() {
        TestDataFile data(false);
        OtherCopy::Saves before(data.dataFile(), DataFileKey::builtIn());
        QCOMPARE(before.tryOne(), OtherCopy::Outcome::Committed);
        QList<OtherCopy::Outcome> during;
        DataFileRekey::setStepHook([&](Step step) {
            if (step != Step::WriteKey)
                during << before.tryOne();
        });
        DataFileRekey::secureDataFile(data.dataFile(), data.supportFolder());
        DataFileRekey::setStepHook({});
        QCOMPARE(during, QList<OtherCopy::Outcome>(4, OtherCopy::Outcome::Locked));
        const QByteArray key = DataFileKey::configured(data.supportFolder());
        OtherCopy::Saves after(data.dataFile(), key);
        QCOMPARE(after.tryOne(), OtherCopy::Outcome::Committed);
        QCOMPARE(OtherCopy::Saves::foundIn(data.dataFile(), key), QStringList({"1", "1"}));
    }

    // Another program holds the file exclusively while the start tries its keys: through the
    // first wait, into the second (where a busy file once became one without the key, and the
    // built-in key then read it as the key's fault) and past both. The start opens the file
    // or says that it is in use; it never blames the key, and a file with the install's key
    // is left as it was.
    void aFileHeldByAnotherCopyIsNeverCalledAWrongKey_data() {
        QTest::addColumn<bool>("secured");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("own key, let go in the first wait") << true << 1500;
        QTest::newRow("own key, let go in the second wait") << true << 7000;
        QTest::newRow("own key, held past both waits") << true << 11500;
        QTest::newRow("built-in key, let go in the first wait") << false << 1500;
        QTest::newRow("built-in key, let go in the second wait") << false << 7000;
    }
    void aFileHeldByAnotherCopyIsNeverCalledAWrongKey() {
        QFETCH(bool, secured);
        QFETCH(int, holdMs);
        TestDataFile data(false);
        if (secured)
            DataFileRekey::secureDataFile(data.dataFile(), data.supportFolder());
        const QByteArray before = readFile(data.dataFile());
        QVERIFY(OtherCopy::holdExclusively(data.dataFile(),
                                           DataFileKey::forSupportFolder(data.supportFolder()), holdMs));
        QElapsedTimer waited;
        waited.start();
        QString failure;
        try {
            DataFileRekey::secureDataFile(data.dataFile(), data.supportFolder());
            Database db;
            DataFileKey::open(db, data.dataFile(), data.supportFolder());
        } catch (const AppError& error) {
            failure = error.description();
        }
        const qint64 elapsed = waited.elapsed();
        QVERIFY(OtherCopy::holdEnded());
        QVERIFY2(failure.isEmpty() ||
                     failure == QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。"),
                 qPrintable(failure));
        // Within the first wait the file opens; held longer, the start says it is in use.
        QCOMPARE(failure.isEmpty(), holdMs < 5000);
        QVERIFY(elapsed < holdMs + 6000);
        if (secured)
            QCOMPARE(readFile(data.dataFile()), before);
        Database check;
        DataFileKey::open(check, data.dataFile(), data.supportFolder());
    }
};

QTEST_MAIN(tst_DataFileRekey)
#include "tst_datafilerekey.moc"
