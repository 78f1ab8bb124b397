#include "AppState.h"
#include "BackupEngine.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataRestore.h"
#include "Database.h"
#include "FileDialogs.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class tst_Backup : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

    static qint64 suppliers() {
        return dbConn->query(QStringLiteral("SELECT count(*) AS n FROM Supplier")).integer(0, "n");
    }

    static int mode(const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }
    // The office's data file as a plain copy would leave it: readable by everyone.
    static void makeReadableByAll(const QString& path) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
    }

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() {
        Clock::setInstance(nullptr);
        FileDialogs::setHandler({});
    }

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

    void automaticBackupCopiesTheFile() {
        TestDataFile data;
        QTemporaryDir folder;
        dbConn->execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = ?, BackupFromDate = '', "
                           "BackUpMsg = 1"),
            {folder.path()});
        makeReadableByAll(data.dataFile());
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Cancel); // no box after later backups
        BackupEngine::autoBackup();
        const QString target = folder.path() + QStringLiteral("/2026-05-14 09_30_05[V2.00].KVB");
        QVERIFY(QFile::exists(target));
        QCOMPARE(mode(target), 0600);
        QCOMPARE(QFileInfo(target).size(), QFileInfo(data.dataFile()).size());
        QVERIFY(dbConn->isOpen());
        const RecordSet settings =
            dbConn->query(QStringLiteral("SELECT BackupFromDate, BackUpMsg FROM publicSet"));
        QCOMPARE(settings.text(0, "BackupFromDate"), QStringLiteral("2026-05-14"));
        QCOMPARE(settings.integer(0, "BackUpMsg"), 0);
        const RecordSet log = dbConn->query(QStringLiteral("SELECT Event, theType FROM Log"));
        QCOMPARE(log.text(0, "Event"),
                 QStringLiteral("系统自动备份2.00版本数据 至“") + target + QStringLiteral("”"));
        QCOMPARE(boxes.shown().size(), 1);

        // Not due again the same day.
        QVERIFY(QFile::remove(target));
        BackupEngine::autoBackup();
        QVERIFY(!QFile::exists(target));
    }

    void backupStaysGoodWhenItsLogEntryWaitsOnALock() {
        TestDataFile data;
        Database other; // another copy of the program, busy with a change
        other.open(data.dataFile(), DataFileKey::builtIn());
        other.beginTransaction();
        other.execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('另一个程序')"));
        const QString target = m_home.filePath(QStringLiteral("locked.KVB"));
        MessageBoxRecorder boxes;
        BackupEngine::copyDataFile(target, false); // throws when the backup is reported as failed
        other.rollback();
        QCOMPARE(QFileInfo(target).size(), QFileInfo(data.dataFile()).size());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(dbConn->isOpen());
        QFile::remove(target);
    }

    void missingFolderIsReported() {
        TestDataFile data;
        dbConn->execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = '/nonexistent/备份/'"));
        MessageBoxRecorder boxes;
        BackupEngine::autoBackup();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("自动备份未完成"));
        const RecordSet log = dbConn->query(QStringLiteral("SELECT theType FROM Log"));
        QCOMPARE(log.integer(0, "theType"), 2);
    }

    void restoreReplacesTheDataFile() {
        TestDataFile data;
        dbConn->execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份时的供应商')"));
        const QString copy = m_home.filePath(QStringLiteral("copy.KVB"));
        BackupEngine::copyDataFile(copy, false);
        dbConn->execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份后的供应商')"));
        QCOMPARE(suppliers(), 2);
        QFile marker(newMarkerPath());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("\"x.KVB\"\r\n");
        marker.close();

        makeReadableByAll(data.dataFile());
        makeReadableByAll(copy);

        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        boxes.queueAnswer(QMessageBox::Yes);
        QVERIFY(restoreDataFile(nullptr, QString()));
        QCOMPARE(suppliers(), 1);
        QVERIFY(!QFile::exists(newMarkerPath()));
        const QString kept = m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB"));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(mode(kept), 0600);
        QCOMPARE(mode(data.dataFile()), 0600);
        QCOMPARE(QDir(data.supportFolder()).entryList({QStringLiteral("Kelvaro.Dll.*")}, QDir::Files),
                 QStringList());
        QFile::remove(m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB")));
    }

    void restoreRefusals() {
        TestDataFile data;
        MessageBoxRecorder boxes;
        currUserLevel = 2;
        QVERIFY(!restoreDataFile(nullptr, QString()));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("只有超级管理员才能恢复数据！")});

        currUserLevel = 3;
        const QString garbage = m_home.filePath(QStringLiteral("garbage.KVB"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'g'));
        file.close();
        FileDialogs::setHandler([garbage](const FileDialogs::Request&) { return garbage; });
        QVERIFY(!restoreDataFile(nullptr, QString()));
        QVERIFY(boxes.texts().last().startsWith(QStringLiteral("所选文件不能用于恢复：")));
        QVERIFY(dbConn->isOpen());
    }
};

QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
