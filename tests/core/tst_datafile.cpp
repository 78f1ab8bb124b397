#include "AppFolders.h"
#include "AppState.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_DataFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2014, 5, 14), QTime(9, 5, 7))};

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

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

    void opensTheDataFile() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(1), DataFileResult::Opened);
        QVERIFY(dbConn->isOpen());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!QFile::exists(newMarkerPath()));
    }

    void replacementWithOldFileMovesItAside() {
        TestDataFile data(false);
        const QByteArray oldBytes = readFile(data.dataFile());
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        writeFile(data.dataFile(), oldBytes + "old"); // tell the two apart
        MessageBoxRecorder boxes;

        QCOMPARE(openDataFile(1), DataFileResult::Opened);

        const QString moved = m_home.path() + QStringLiteral("/Kelvaro2014-05-14 09_05_07.KVB");
        QCOMPARE(readFile(moved), oldBytes + "old");
        QVERIFY(!QFile::exists(replacementFilePath()));
        QCOMPARE(readFile(newMarkerPath()),
                 (QStringLiteral("\"") + moved + QStringLiteral("\"\r\n")).toUtf8());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("系统信息"));
        QCOMPARE(boxes.shown().first().text,
                 QStringLiteral("系统发现“Tenvora”数据，并已经自动备份到\n") + moved +
                     QStringLiteral("\n请从主界面“系统”--“数据恢复”中升级或恢复数据。"));
        QVERIFY(dbConn->isOpen());
        QFile::remove(moved);
    }

    void replacementWithoutOldFileTakesTheName() {
        TestDataFile data(false);
        QVERIFY(QFile::rename(data.dataFile(), replacementFilePath()));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(1), DataFileResult::Opened);
        QVERIFY(QFile::exists(data.dataFile()));
        QVERIFY(!QFile::exists(replacementFilePath()));
        QVERIFY(!QFile::exists(newMarkerPath()));
        QVERIFY(boxes.shown().isEmpty());
    }

    void replacementIsNotTakenAfterABackup() {
        TestDataFile data(false);
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(2), DataFileResult::Opened);
        QVERIFY(QFile::exists(replacementFilePath()));
        QVERIFY(boxes.shown().isEmpty());
    }

    void missingFileEndsTheProgram() {
        TestDataFile data(false);
        QVERIFY(QFile::remove(data.dataFile()));
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QCOMPARE(openDataFile(1), DataFileResult::Missing);
        QVERIFY(end.requested());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("找不到数据文件，无法继续运行！")});
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Warning);
        QVERIFY(boxes.shown().first().title.isEmpty());
    }

    void damagedFileIsReportedAndKept() {
        TestDataFile data(false);
        writeFile(data.dataFile(), QByteArray(8192, '\x5a'));
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QCOMPARE(openDataFile(1), DataFileResult::Failed);
        QVERIFY(!dbConn->isOpen());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Critical);
        QCOMPARE(readFile(data.dataFile()), QByteArray(8192, '\x5a')); // nothing overwritten
        QVERIFY(!end.requested());                                     // start-up decides, and ends itself
    }

    void wrongKeyAfterABackupEndsTheProgram() {
        TestDataFile data(false);
        writeFile(DataFileKey::iniPath(data.supportFolder()), "[DataFile]\nKey=not-the-key\n");
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QCOMPARE(openDataFile(2), DataFileResult::Failed);
        QVERIFY(end.requested());
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(!boxes.texts().join(u'\n').contains(QStringLiteral("not-the-key")));
    }
};

QTEST_MAIN(tst_DataFile)
#include "tst_datafile.moc"
