#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataFileLeftovers.h"
#include "DataFileRekey.h"
#include "DataFileTakeOver.h"
#include "Database.h"
#include "ForeignSchemaChanges.h"
#include "MessageBoxRecorder.h"
#include "OtherCopy.h"
#include "Session.h"
#include "TestDataFile.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using DataFileRekey::Step;

Q_DECLARE_METATYPE(DataFileRekey::Step)
Q_DECLARE_METATYPE(DataFileTakeOver::Step)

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

    static int mode(const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }
    // A copy of the supplied data file, then changed by `sql` with the built-in key.
    static void writeChangedCopy(const QString& source, const QString& path, const QString& sql) {
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Database copy;
        copy.open(path, DataFileKey::builtIn());
        copy.executeScript(sql);
    }

    static QByteArray hexKey(char digit) { return QByteArray(64, digit); }
    // UTF-8 text as UTF-16, little- or big-endian; a leading UTF-8 byte-order mark becomes UTF-16's.
    static QByteArray utf16(const QByteArray& utf8, bool littleEndian) {
        QByteArray bytes;
        for (const QChar c : QString::fromUtf8(utf8)) {
            const char low = char(c.unicode() & 0xff);
            const char high = char(c.unicode() >> 8);
            bytes += littleEndian ? low : high;
            bytes += littleEndian ? high : low;
        }
        return bytes;
    }
    static QByteArray utf16le(const QByteArray& utf8) { return utf16(utf8, true); }
    static QByteArray utf16be(const QByteArray& utf8) { return utf16(utf8, false); }
    static void rekeyDataFile(const TestDataFile& data, const QByteArray& key) {
        Database db;
        db.open(data.dataFile(), DataFileKey::builtIn());
        db.rekey(key);
    }

    // Gives the install its own key beforehand, so that a start leaves the data file's bytes alone.
    static void keyInstall(const TestDataFile& data) {
        rekeyDataFile(data, hexKey('a'));
        writeFile(DataFileKey::iniPath(data.supportFolder()), "[DataFile]\nKey=" + hexKey('a') + "\n");
    }

    static std::pair<quint64, quint64> identity(const QString& path) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return {0, 0};
        return {quint64(status.st_dev), quint64(status.st_ino)};
    }

    // The steps told, each once, in the order told.
    struct Told {
        QList<Step> steps;
        QList<int> permille;
        int told = 0;
        QList<int> ofStep(Step step) const {
            QList<int> values;
            for (int i = 0; i < steps.size(); ++i)
                if (steps.at(i) == step)
                    values << permille.at(i);
            return values;
        }
        QList<Step> stepsInOrder() const {
            QList<Step> order;
            for (const Step step : steps)
                if (order.isEmpty() || order.last() != step)
                    order << step;
            return order;
        }
    };

    static QString shownIniPath(const TestDataFile& data) {
        return QDir::toNativeSeparators(QDir::cleanPath(DataFileKey::iniPath(data.supportFolder())));
    }

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void opensTheDataFile() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        // A window handed the session before the data file opens again (a restore) works on the new
        // connection.
        const Session session = data.session();
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        QVERIFY(data.db().isOpen());
        QCOMPARE(&session.db(), &data.db());
        QVERIFY(session.connected());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!QFile::exists(newMarkerPath()));
    }

    void replacementWithOldFileMovesItAside() {
        TestDataFile data(false);
        const QByteArray oldBytes = readFile(data.dataFile());
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        writeFile(data.dataFile(), oldBytes + "old"); // tell the two apart
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(data.dataFile(), readable));
        QVERIFY(QFile::setPermissions(replacementFilePath(), readable));
        MessageBoxRecorder boxes;

        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);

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
        QVERIFY(data.db().isOpen());
        QCOMPARE(mode(moved), 0600);
        QCOMPARE(mode(data.dataFile()), 0600);
        QFile::remove(moved);
    }

    void badReplacementIsSetAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sql"); // changes a copy of the supplied file
        QTest::addColumn<QString>("named");
        QTest::newRow("garbage") << "garbage" << QString() << QString();
        QTest::newRow("empty") << "empty" << QString() << QString();
        QTest::newRow("another key") << "changed"
                                     << "PRAGMA rekey = 'other';" << QString();
        QTest::newRow("no settings row") << "changed"
                                         << "DELETE FROM publicSet;" << QString();
        QTest::newRow("tables missing") << "changed"
                                        << "DROP TABLE Supplier;" << QString();
        for (const ForeignSchemaChange& change : foreignSchemaChanges())
            QTest::newRow(change.row) << "changed" << change.sql << change.named;
    }
    void badReplacementIsSetAside() {
        QFETCH(QString, kind);
        QFETCH(QString, sql);
        QFETCH(QString, named);
        TestDataFile data(false);
        if (kind == u"garbage")
            writeFile(replacementFilePath(), QByteArray(8192, '\x5a'));
        else if (kind == u"empty")
            writeFile(replacementFilePath(), QByteArray());
        else
            writeChangedCopy(data.dataFile(), replacementFilePath(), sql);
        keyInstall(data);
        const QByteArray dataBytes = readFile(data.dataFile());
        const QByteArray badBytes = readFile(replacementFilePath());
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;

        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);

        QCOMPARE(readFile(data.dataFile()), dataBytes);
        QVERIFY(!QFile::exists(replacementFilePath()));
        const QString aside = replacementFilePath() + QStringLiteral(".unusable-2014-05-14 09_05_07");
        QCOMPARE(readFile(aside), badBytes);
        QVERIFY(!QFile::exists(newMarkerPath()));
        QVERIFY(QDir(m_home.path()).entryList(QDir::Files).isEmpty()); // nothing moved to the home folder
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Warning);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("无法使用")));
        QVERIFY(boxes.texts().first().contains(aside));
        QVERIFY2(boxes.texts().first().contains(named), qPrintable(boxes.texts().first()));
        QVERIFY(data.db().isOpen());
        QVERIFY(!end.requested());
    }

    void fileWithoutTheTablesIsRefused_data() {
        QTest::addColumn<bool>("zeroBytes");
        QTest::newRow("zero bytes") << true;
        QTest::newRow("other tables only") << false;
    }
    void fileWithoutTheTablesIsRefused() {
        QFETCH(bool, zeroBytes);
        TestDataFile data(false);
        QVERIFY(QFile::remove(data.dataFile()));
        if (zeroBytes) {
            writeFile(data.dataFile(), QByteArray());
        } else {
            Database other;
            other.open(data.dataFile(), DataFileKey::builtIn(), true);
            other.executeScript(QStringLiteral("CREATE TABLE Notes (ID INTEGER PRIMARY KEY);"));
        }
        const QByteArray before = readFile(data.dataFile());
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Failed);
        QVERIFY(!data.db().isOpen());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("数据文件已损坏，或不是本系统的数据文件")));
        QCOMPARE(readFile(data.dataFile()), before); // nothing created in it
    }

    void readOnlySupportFolderIsRefused() {
        TestDataFile data(false);
        const QString folder = data.supportFolder().chopped(1);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        MessageBoxRecorder boxes;
        const DataFileResult result = openDataFile(data.connectionSlot(), 1);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(result, DataFileResult::Failed);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral(
                                 "文件夹“%1”是只读的，系统无法保存数据。请为该文件夹设置写入权限后重新启动。")
                                 .arg(folder)});
    }

    void restoreCutOffAfterItsCopyIsRecovered() {
        TestDataFile data(false);
        keyInstall(data);
        const QByteArray dataBytes = readFile(data.dataFile());
        // The present data moved aside, the copy written but not yet renamed into place.
        QVERIFY(QFile::rename(data.dataFile(), data.dataFile() + QStringLiteral(".before-restore")));
        writeFile(data.dataFile() + QStringLiteral(".partial"), dataBytes.left(4096));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        QCOMPARE(readFile(data.dataFile()), dataBytes);
        QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral(".partial")));
        QVERIFY(boxes.shown().isEmpty());
    }

    void replacementWithoutOldFileTakesTheName() {
        TestDataFile data(false);
        QVERIFY(QFile::rename(data.dataFile(), replacementFilePath()));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        QVERIFY(QFile::exists(data.dataFile()));
        QVERIFY(!QFile::exists(replacementFilePath()));
        QVERIFY(!QFile::exists(newMarkerPath()));
        QVERIFY(boxes.shown().isEmpty());
    }

    void replacementIsNotTakenAfterABackup() {
        TestDataFile data(false);
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 2), DataFileResult::Opened);
        QVERIFY(QFile::exists(replacementFilePath()));
        QVERIFY(boxes.shown().isEmpty());
    }

    void missingFileEndsTheProgram() {
        TestDataFile data(false);
        QVERIFY(QFile::remove(data.dataFile()));
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Missing);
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
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Failed);
        QVERIFY(!data.db().isOpen());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Critical);
        QCOMPARE(readFile(data.dataFile()), QByteArray(8192, '\x5a')); // nothing overwritten
        QVERIFY(!end.requested());                                     // start-up decides, and ends itself
    }

    void wrongKeyAfterABackupEndsTheProgram() {
        TestDataFile data(false);
        {
            Database other;
            other.open(data.dataFile(), DataFileKey::builtIn());
            other.rekey("a third key");
        }
        writeFile(DataFileKey::iniPath(data.supportFolder()), "[DataFile]\nKey=" + hexKey('b') + "\n");
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QCOMPARE(openDataFile(data.connectionSlot(), 2), DataFileResult::Failed);
        QVERIFY(end.requested());
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("Kelvaro.ini")));
        QVERIFY(!boxes.texts().join(u'\n').contains(QString::fromLatin1(hexKey('b'))));
    }

    // The supplied data file gets the install's own random key at the first start; the key is kept
    // owner-only beside it. A file with the built-in key (an old backup) still opens.
    void firstStartGivesTheDataFileAKeyOfItsOwn() {
        TestDataFile data(false);
        const QString oldCopy = data.supportFolder() + QStringLiteral("old.KVB");
        QVERIFY(QFile::copy(data.dataFile(), oldCopy));
        writeFile(DataFileKey::iniPath(data.supportFolder()), "; the office's notes\n[Other]\nName=x\n");
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(data.db().query(QStringLiteral("SELECT Version FROM publicSet")).text(0, "Version"),
                 softVersion);
        data.db().close();

        const QByteArray key = DataFileKey::configured(data.supportFolder());
        QCOMPARE(key.size(), 64);
        QCOMPARE(mode(DataFileKey::iniPath(data.supportFolder())), 0600);
        QVERIFY(readFile(DataFileKey::iniPath(data.supportFolder()))
                    .startsWith("; the office's notes\n[Other]\n"));
        QCOMPARE(mode(data.dataFile()), 0600);
        QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral(".rekey")));
        Database check;
        QVERIFY_THROWS_EXCEPTION(AppError, check.openForReading(data.dataFile(), DataFileKey::builtIn()));
        check.openForReading(data.dataFile(), key);
        check.close();
        DataFileKey::openForReading(check, oldCopy, data.supportFolder());
        check.close();

        // The next start finds the key in place and changes nothing.
        const QByteArray keyed = readFile(data.dataFile());
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();
        QCOMPARE(readFile(data.dataFile()), keyed);
        QCOMPARE(DataFileKey::configured(data.supportFolder()), key);
    }

    // A start cut off at any step leaves a data file that opens with a key on disk; the next start
    // finishes the change with the key already written.
    void aCutOffKeyChangeIsFinishedAtTheNextStart_data() {
        QTest::addColumn<bool>("stagedLeft"); // a half-made copy lies beside the data file
        QTest::newRow("cut off after the key was written") << false;
        QTest::newRow("cut off while the copy was made") << true;
    }
    void aCutOffKeyChangeIsFinishedAtTheNextStart() {
        QFETCH(bool, stagedLeft);
        TestDataFile data(false);
        writeFile(DataFileKey::iniPath(data.supportFolder()), "[DataFile]\r\nKey=" + hexKey('c') + "\r\n");
        if (stagedLeft)
            writeFile(data.dataFile() + QStringLiteral(".rekey"), QByteArray(4096, 'x'));
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();
        QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral(".rekey")));
        Database check;
        check.openForReading(data.dataFile(), hexKey('c'));
    }

    // The box that names the moved data file is read while the replacement, which came with the
    // built-in key, is given the install's: the change goes on behind the box, and may end before
    // it is answered.
    void theKeyChangesWhileTheUserReadsOfTheMovedFile() {
        TestDataFile data(false);
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        keyInstall(data);
        MessageBoxRecorder boxes;
        int told = -1;
        const DataFileRekey::Progress record = [&](Step, int permille) { told = permille; };
        bool changedWhileShown = false;
        boxes.whileShown([&](const MessageBox::Request&) {
            QTRY_COMPARE_WITH_TIMEOUT(told, 1000, 60000);
            changedWhileShown = true;
        });
        QCOMPARE(openDataFile(data.connectionSlot(), 1, nullptr, record), DataFileResult::Opened);
        QVERIFY(changedWhileShown);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("系统信息"));
        data.db().close();
        Database check;
        check.openForReading(data.dataFile(), hexKey('a'));
        check.close();
        QVERIFY(QFile::remove(m_home.path() + QStringLiteral("/Kelvaro2014-05-14 09_05_07.KVB")));
    }

    // When the key cannot be changed (here the copy cannot be made), the start says why and the data
    // file stays as it was, still opening with the built-in key.
    void aFailedKeyChangeIsReportedAndChangesNothing() {
        TestDataFile data(false);
        const QByteArray before = readFile(data.dataFile());
        QVERIFY(QDir().mkpath(data.dataFile() + QStringLiteral(".rekey/blocked")));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Failed);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("无法复制数据文件以更换密钥")));
        QCOMPARE(readFile(data.dataFile()), before);
        QVERIFY(!DataFileKey::configured(data.supportFolder()).isEmpty()); // written first, used next time
        Database check;
        check.openForReading(data.dataFile(), DataFileKey::builtIn());
    }

    // The key change tells how far it has come, on the thread that started it (the splash
    // window's), step by step: the copy and the check as they go, the whole from 0 to 1000
    // thousandths without ever going back. A start that has nothing to change tells nothing.
    void aKeyChangeTellsItsProgress() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        Told told;
        bool onThisThread = true;
        const DataFileRekey::Progress record = [&](Step step, int permille) {
            told.steps << step;
            told.permille << permille;
            onThisThread = onThisThread && QThread::currentThread() == thread();
        };
        QCOMPARE(openDataFile(data.connectionSlot(), 1, nullptr, record), DataFileResult::Opened);
        data.db().close();
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(onThisThread);
        QCOMPARE(told.stepsInOrder(),
                 (QList<Step>{Step::WriteKey, Step::Copy, Step::Sync, Step::Check, Step::Replace}));
        QCOMPARE(told.permille.first(), 0);
        QCOMPARE(told.permille.last(), 1000);
        for (int i = 1; i < told.permille.size(); ++i)
            QVERIFY2(told.permille.at(i) >= told.permille.at(i - 1), "the progress went back");
        // The copy and the check move the bar as they go, not only at their ends.
        QVERIFY(told.ofStep(Step::Copy).size() >= 10);
        QVERIFY(told.ofStep(Step::Check).size() >= 10);
        QCOMPARE(told.ofStep(Step::Copy).last(), 700);
        QCOMPARE(told.ofStep(Step::Check).last(), 990);
        Database check;
        check.openForReading(data.dataFile(), DataFileKey::configured(data.supportFolder()));
        check.close();

        told = {};
        QCOMPARE(openDataFile(data.connectionSlot(), 1, nullptr, record), DataFileResult::Opened);
        QVERIFY(told.steps.isEmpty());
    }

    // A key change that fails at any step, or whose copy is found damaged, stops the start with
    // a message that says why; the data file is the very file it was, byte for byte, and still
    // opens with the built-in key; nothing is left beside it. The next start finishes the change.
    void aFailedStepLeavesTheFormerFile_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>(
            "failure"); // "throw": the step fails; "damage": the copy is spoilt before its check
        QTest::addColumn<QString>("message");
        const QString thrown = QStringLiteral("磁盘已满，数据无法写入。");
        QTest::newRow("writing the key") << Step::WriteKey << "throw" << thrown;
        QTest::newRow("copying") << Step::Copy << "throw" << thrown;
        QTest::newRow("flushing the copy") << Step::Sync << "throw" << thrown;
        QTest::newRow("checking the copy") << Step::Check << "throw" << thrown;
        QTest::newRow("replacing the data file") << Step::Replace << "throw" << thrown;
        // The library decides how a spoilt page shows: SQLCipher 3's quick check reports it;
        // SQLCipher 4 hands SQLite the page zeroed, and reading the tables' definitions fails.
        QTest::newRow("a page of the copy spoilt")
            << Step::Check << "damage"
            << QStringLiteral("更换密钥后的数据文件没有通过检查（*），数据文件没有改变。");
        QTest::newRow("the copy cut short")
            << Step::Check << "truncate"
            << QStringLiteral("更换密钥后的数据文件没有通过检查（数据文件已损坏），数据文件没有改变。");
    }
    void aFailedStepLeavesTheFormerFile() {
        QFETCH(Step, step);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        TestDataFile data(false);
        const QByteArray before = readFile(data.dataFile());
        const auto fileBefore = identity(data.dataFile());
        const QString staged = DataFileRekey::stagedPath(data.dataFile());
        DataFileRekey::setStepHook([&](Step at) {
            if (at != step)
                return;
            if (failure == u"throw")
                throw AppError(QStringLiteral("磁盘已满，数据无法写入。"), QStringLiteral("test"), -13);
            // On the thread that re-keys: a failure here is thrown, and fails the comparisons below.
            QFile copy(staged);
            bool spoilt = copy.open(QIODevice::ReadWrite);
            if (failure == u"truncate") {
                spoilt = spoilt && copy.resize(copy.size() / 2);
            } else {
                // One byte of an encrypted page: its authentication code no longer fits.
                spoilt = spoilt && copy.seek(copy.size() / 2);
                const QByteArray byte = copy.peek(1);
                spoilt = spoilt && byte.size() == 1 && copy.putChar(char(byte.at(0) ^ 0x01));
            }
            if (!spoilt)
                throw AppError(QStringLiteral("the copy could not be spoilt"), QStringLiteral("test"), -1);
        });
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        const DataFileResult result = openDataFile(data.connectionSlot(), 1);
        DataFileRekey::setStepHook({});

        QCOMPARE(result, DataFileResult::Failed);
        QVERIFY(!data.db().isOpen());
        QCOMPARE(boxes.texts().size(), 1);
        // A "*" in the message stands for whatever the check gave as its reason.
        const QString shown = boxes.texts().first();
        const QStringList frame = message.split(u'*');
        QVERIFY2(frame.size() == 1 ? shown == message
                                   : shown.startsWith(frame.first()) && shown.endsWith(frame.last()),
                 qPrintable(shown));
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QCOMPARE(identity(data.dataFile()), fileBefore);
        QCOMPARE(readFile(data.dataFile()), before);
        QCOMPARE(mode(data.dataFile()), 0600);
        QCOMPARE(leftBeside(data), QStringList());
        {
            Database check;
            check.openForReading(data.dataFile(), DataFileKey::builtIn());
        }
        // The key is written before the data file changes, and kept for the next start.
        QCOMPARE(DataFileKey::configured(data.supportFolder()).isEmpty(), step == Step::WriteKey);

        boxes.clear();
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(leftBeside(data), QStringList());
        Database check;
        check.openForReading(data.dataFile(), DataFileKey::configured(data.supportFolder()));
        QVERIFY_THROWS_EXCEPTION(AppError, check.openForReading(data.dataFile(), DataFileKey::builtIn()));
    }
    // Kelvaro.ini as an office may leave it. One reading and one writing: a key the program writes
    // is on the line it reads. A key it cannot use is refused with a message naming the file, and
    // neither the file nor the data file changes. A file holding a key is made owner-only.
    void keyFiles_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("dataFileKey"); // empty: the built-in key
        QTest::addColumn<QByteArray>("iniAfter");    // KEY stands for the key written; empty: as before
        QTest::addColumn<QString>("message");        // %1 the INI file; empty: the start goes on
        QTest::addColumn<int>("modeAfter");
        const QByteArray key = hexKey('d');
        const QString malformed =
            QStringLiteral("文件“%1”中的数据文件密钥（Key）格式不对，应为64位十六进制数字（0-9、a-f）。"
                           "数据文件没有打开，也没有改变。请改正或删去这个密钥后重新启动。");
        QTest::newRow("byte-order mark, CR LF, empty key")
            << QByteArray("\xEF\xBB\xBF[DataFile]\r\nKey=\r\n") << QByteArray()
            << QByteArray("\xEF\xBB\xBF[DataFile]\r\nKey=KEY\r\n") << QString() << 0600;
        QTest::newRow("spaced header, comment, blank line")
            << QByteArray("; the office\r\n[ datafile ] ; the key\r\n\r\n  key = \r\n[Other]\r\nKey=x\r\n")
            << QByteArray()
            << QByteArray("; the office\r\n[ datafile ] ; the key\r\n\r\nKey=KEY\r\n[Other]\r\nKey=x\r\n")
            << QString() << 0600;
        QTest::newRow("section without a key")
            << QByteArray("[DataFile]\n[Other]\nName=x\n") << QByteArray()
            << QByteArray("[DataFile]\nKey=KEY\n[Other]\nName=x\n") << QString() << 0600;
        QTest::newRow("a key that opens the file") << QByteArray("[DataFile]\r\nKey=\"" + key + "\"\r\n")
                                                   << key << QByteArray() << QString() << 0600;
        QTest::newRow("short") << QByteArray("[DataFile]\nKey=" + key.left(63) + "\n") << QByteArray()
                               << QByteArray() << malformed << 0600;
        QTest::newRow("not hexadecimal") << QByteArray("[DataFile]\nKey=" + QByteArray(64, 'z') + "\n")
                                         << QByteArray() << QByteArray() << malformed << 0600;
        QTest::newRow("a word") << QByteArray("[DataFile]\nKey=abc\n") << QByteArray() << QByteArray()
                                << malformed << 0600;
        QTest::newRow("wrong key")
            << QByteArray("[DataFile]\nKey=" + key + "\n") << hexKey('e') << QByteArray()
            << QStringLiteral("数据文件无法读取：文件“%1”中的密钥打不开数据文件（密钥不符）；"
                              "也可能数据文件已损坏，或不是本系统的数据文件。"
                              "请不要修改或替换这个文件，并保留好它和它的副本：数据文件只能用它原来的"
                              "密钥打开。")
            << 0600;
        QTest::newRow("UTF-16 with its byte-order mark, a key that opens the file")
            << utf16le("\xEF\xBB\xBF[DataFile]\r\nKey=" + key + "\r\n") << key << QByteArray() << QString()
            << 0600;
        QTest::newRow("UTF-16, big-endian without a mark, empty key")
            << utf16be("[DataFile]\r\nKey=\r\n") << QByteArray() << utf16be("[DataFile]\r\nKey=KEY\r\n")
            << QString() << 0600;
        QTest::newRow("UTF-16 with its mark, no key")
            << utf16le("\xEF\xBB\xBF; the office\r\n") << QByteArray()
            << utf16le("\xEF\xBB\xBF; the office\r\n[DataFile]\r\nKey=KEY\r\n") << QString() << 0600;
        QTest::newRow("a key in upper case names the same key")
            << QByteArray("[DataFile]\nKey=" + key.toUpper() + "\n") << key << QByteArray() << QString()
            << 0600;
        QTest::newRow("a file given the upper-case key as written")
            << QByteArray("[DataFile]\nKey=" + key.toUpper() + "\n") << key.toUpper() << QByteArray()
            << QString() << 0600;
        QTest::newRow("an upper-case key given to a file with the built-in key")
            << QByteArray("[DataFile]\nKey=" + key.toUpper() + "\n") << QByteArray() << QByteArray()
            << QString() << 0600;
        QTest::newRow("empty key on a file with a key of its own")
            << QByteArray("[DataFile]\r\nKey=\r\n") << hexKey('e') << QByteArray()
            << QStringLiteral(
                   "数据文件无法读取：文件“%1”中没有数据文件的密钥，而数据文件不是用系统原有的密钥加密的；"
                   "也可能数据文件已损坏，或不是本系统的数据文件。")
            << 0644;
    }
    void keyFiles() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, dataFileKey);
        QFETCH(QByteArray, iniAfter);
        QFETCH(QString, message);
        QFETCH(int, modeAfter);
        TestDataFile data(false);
        if (!dataFileKey.isEmpty())
            rekeyDataFile(data, dataFileKey);
        const QString iniFile = DataFileKey::iniPath(data.supportFolder());
        writeFile(iniFile, ini);
        QVERIFY(QFile::setPermissions(iniFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther));
        const QByteArray dataBefore = readFile(data.dataFile());

        MessageBoxRecorder boxes;
        const DataFileResult result = openDataFile(data.connectionSlot(), 1);
        data.db().close();
        QCOMPARE(mode(iniFile), modeAfter);
        if (!message.isEmpty()) {
            QCOMPARE(result, DataFileResult::Failed);
            QCOMPARE(boxes.texts(), QStringList{message.arg(shownIniPath(data))});
            QCOMPARE(readFile(iniFile), ini);
            QCOMPARE(readFile(data.dataFile()), dataBefore);
            return;
        }
        QCOMPARE(result, DataFileResult::Opened);
        QVERIFY(boxes.shown().isEmpty());
        const QByteArray written = DataFileKey::configured(data.supportFolder());
        QCOMPARE(readFile(iniFile), iniAfter.isEmpty() ? ini
                                                       : QByteArray(iniAfter)
                                                             .replace("KEY", written)
                                                             .replace(utf16le("KEY"), utf16le(written))
                                                             .replace(utf16be("KEY"), utf16be(written)));
        Database check;
        check.openForReading(data.dataFile(), dataFileKey.isEmpty() ? written : dataFileKey);
    }

    // What stands at Kelvaro.ini is read only when it is a text file of a few KB: anything else
    // is refused by name, the start neither waits nor runs out of memory, and nothing changes.
    // A link to a key file is followed.
    void keyFileThatIsNoTextFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // empty: the start goes on
        QTest::newRow("a link to an endless device") << "device"
                                                     << "它不是普通文件";
        QTest::newRow("a named pipe") << "pipe"
                                      << "它不是普通文件";
        QTest::newRow("a folder") << "folder"
                                  << "它不是普通文件";
        QTest::newRow("larger than a key file") << "large"
                                                << "它大于16 KB";
        QTest::newRow("zero bytes in no order of UTF-16") << "binary"
                                                          << "它不是文本文件";
        QTest::newRow("half a UTF-16 character") << "odd"
                                                 << "它不是完整的UTF-16文本";
        QTest::newRow("a link to a key file") << "link" << QString();
    }
    void keyFileThatIsNoTextFile() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        TestDataFile data(false);
        const QString iniFile = DataFileKey::iniPath(data.supportFolder());
        const QByteArray path = QFile::encodeName(iniFile);
        if (kind == u"device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), iniFile));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(iniFile));
        else if (kind == u"large")
            writeFile(iniFile, "[DataFile]\nKey=\n" + QByteArray(16 * 1024, ';'));
        else if (kind == u"binary")
            writeFile(iniFile, QByteArray("[DataFile]\0\0\nKey=\n", 18));
        else if (kind == u"odd")
            writeFile(iniFile, utf16le("[DataFile]\r\n") + "K");
        else {
            const QString target = data.programFolder() + QStringLiteral("key.ini");
            writeFile(target, "[DataFile]\nKey=" + hexKey('b') + "\n");
            QVERIFY(QFile::link(target, iniFile));
            rekeyDataFile(data, hexKey('b'));
        }
        const QByteArray dataBefore = readFile(data.dataFile());
        MessageBoxRecorder boxes;
        const DataFileResult result = openDataFile(data.connectionSlot(), 1);
        data.db().close();
        QCOMPARE(readFile(data.dataFile()), dataBefore);
        if (why.isEmpty()) {
            QCOMPARE(result, DataFileResult::Opened);
            return;
        }
        QCOMPARE(result, DataFileResult::Failed);
        QCOMPARE(boxes.texts(),
                 QStringList{
                     QStringLiteral("无法从文件“%1”中读取数据文件的密钥：%2。数据文件没有打开，也没有改变。")
                         .arg(shownIniPath(data), why)});
    }

    // A change cut off by a crash or a power cut leaves its journal beside the data file: the
    // next start rolls it back and opens the file without a word about the key. A key in
    // Kelvaro.ini that does not fit the file still gets the key's message, after the rollback.
    void aChangeCutOffByACrashIsRolledBackAtTheStart_data() {
        QTest::addColumn<bool>("keyFits");
        QTest::newRow("the install's key") << true;
        QTest::newRow("a key that does not fit") << false;
    }
    void aChangeCutOffByACrashIsRolledBackAtTheStart() {
        QFETCH(bool, keyFits);
        TestDataFile data(false);
        keyInstall(data);
        const QString suppliers = QStringLiteral("SELECT count(*) FROM Supplier");
        const qint64 before = OtherCopy::count(data.dataFile(), hexKey('a'), suppliers);
        QVERIFY(before >= 0);
        QVERIFY(OtherCopy::killMidChange(
            data.dataFile(), hexKey('a'),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                           "FROM n WHERE i < 2000) INSERT INTO Supplier (Name) "
                           "SELECT 'cut off ' || i || hex(randomblob(100)) FROM n")));
        const QString journal = data.dataFile() + QStringLiteral("-journal");
        QVERIFY(QFileInfo(journal).size() > 0);
        if (!keyFits)
            writeFile(DataFileKey::iniPath(data.supportFolder()), "[DataFile]\nKey=" + hexKey('b') + "\n");

        MessageBoxRecorder boxes;
        const DataFileResult result = openDataFile(data.connectionSlot(), 1);
        if (keyFits) {
            QCOMPARE(result, DataFileResult::Opened);
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(data.db().query(suppliers).integer(0, QStringLiteral("count(*)")), before);
            data.db().close();
        } else {
            QCOMPARE(result, DataFileResult::Failed);
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY(boxes.texts().constFirst().contains(QStringLiteral("（密钥不符）")));
        }
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(OtherCopy::count(data.dataFile(), hexKey('a'), suppliers), before);
    }

    // A data file reached through a symbolic link is refused: a restore by another copy of the
    // program would replace the link, and this copy would read on in the file it points to.
    void aDataFileThatIsALinkIsRefused() {
        TestDataFile data(false);
        const QString real = data.supportFolder() + QStringLiteral("elsewhere.Dll");
        QVERIFY(QFile::rename(data.dataFile(), real));
        QVERIFY(QFile::link(real, data.dataFile()));
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Failed);
        QVERIFY(!data.db().isOpen());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().constFirst().contains(QStringLiteral("符号链接")));
        QVERIFY(QFileInfo(data.dataFile()).isSymLink());
    }

    // A copy of the program still on the data file when another copy's start gives the file a key
    // of its own holds the old file: it reads and writes nothing more.
    void aCopyOnTheFileBeforeItsKeyChangedIsStopped() {
        TestDataFile data(false);
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();
        try {
            other.query(QStringLiteral("SELECT count(*) AS n FROM Basic"));
            QFAIL("the copy read the file that was replaced");
        } catch (const AppError& error) {
            QCOMPARE(
                error.description(),
                QStringLiteral(
                    "数据文件已被另一个正在运行的程序替换，本程序无法再保存数据。请关闭本程序后重新启动。"));
        }
    }

    // The office's marker row in `path`, read with the install's keys: 1 when it is there, 0 when
    // not, -1 when the file does not open or fails SQLite's integrity check.
    static qint64 markedRows(const TestDataFile& data, const QString& path, const QString& field) {
        try {
            Database db;
            DataFileKey::openForReading(db, path, data.supportFolder());
            if (!db.integrityCheck({}))
                return -1;
            return db.query(QStringLiteral("SELECT count(*) AS n FROM Basic WHERE Field = ?"), {field})
                .integer(0, QStringLiteral("n"));
        } catch (const AppError&) {
            return -1;
        }
    }
    static void mark(const QString& path, const QByteArray& key, const QString& field) {
        Database db;
        db.open(path, key);
        db.execute(QStringLiteral("INSERT INTO Basic (Field, Name) VALUES (?, 'mark')"), {field});
    }
    // A large change killed before its commit: its pages partly in the file, its journal beside it.
    static bool cutOffChange(const QString& path, const QByteArray& key) {
        return OtherCopy::killMidChange(
                   path, key,
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                  "FROM n WHERE i < 2000) INSERT INTO Supplier (Name) "
                                  "SELECT 'cut off ' || i || hex(randomblob(100)) FROM n")) &&
               QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    }
    static QString movedPath(const QTemporaryDir& home) {
        return home.path() + QStringLiteral("/Kelvaro2014-05-14 09_05_07.KVB");
    }

    // A change cut off in the data file (or in the replacement) leaves its journal beside that
    // file: the take-over rolls it back into that very file, never into the other. Both files
    // then pass SQLite's integrity check, the moved file holds the office's last committed
    // state and the new data file the replacement's, whether the replacement is an earlier copy
    // of the same file (same key and salt, where a journal played into it went unnoticed) or not.
    void aCutOffChangeIsRolledBackIntoItsOwnFile_data() {
        QTest::addColumn<bool>("sameFile"); // the replacement an earlier copy of the data file
        QTest::addColumn<bool>("inData");   // the change cut off in the data file, else in the replacement
        QTest::newRow("in the data file, replacement an earlier copy") << true << true;
        QTest::newRow("in the data file, replacement with another key") << false << true;
        QTest::newRow("in the replacement") << true << false;
    }
    void aCutOffChangeIsRolledBackIntoItsOwnFile() {
        QFETCH(bool, sameFile);
        QFETCH(bool, inData);
        TestDataFile data(false);
        if (!sameFile)
            QVERIFY(QFile::copy(data.dataFile(), replacementFilePath())); // the built-in key
        keyInstall(data);
        if (sameFile)
            QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        const QByteArray replacementKey = sameFile ? hexKey('a') : DataFileKey::builtIn();
        mark(replacementFilePath(), replacementKey, QStringLiteral("replacement"));
        mark(data.dataFile(), hexKey('a'), QStringLiteral("office"));
        QVERIFY(cutOffChange(inData ? data.dataFile() : replacementFilePath(),
                             inData ? hexKey('a') : replacementKey));
        MessageBoxRecorder boxes;

        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();

        const QString moved = movedPath(m_home);
        QCOMPARE(markedRows(data, moved, QStringLiteral("office")), 1);
        QCOMPARE(OtherCopy::count(moved, hexKey('a'),
                                  QStringLiteral("SELECT count(*) FROM Supplier WHERE Name LIKE 'cut off%'")),
                 0);
        QCOMPARE(markedRows(data, data.dataFile(), QStringLiteral("replacement")), 1);
        QCOMPARE(markedRows(data, data.dataFile(), QStringLiteral("office")), 0);
        for (const QString& file : {moved, data.dataFile(), replacementFilePath()})
            QVERIFY2(!QFile::exists(file + QStringLiteral("-journal")), qPrintable(file));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().constFirst().contains(moved));
        QFile::remove(moved);
    }

    // A data file whose cut-off change cannot be rolled back (its journal cannot be read: here a
    // folder stands in its place) is not moved: the take-over stops with a message naming the
    // journal, and the replacement waits for the next start.
    void aDataFileWhoseJournalCannotBeRolledBackIsNotMoved() {
        TestDataFile data(false);
        keyInstall(data);
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        QVERIFY(cutOffChange(data.dataFile(), hexKey('a')));
        QVERIFY(QFile::remove(data.dataFile() + QStringLiteral("-journal")));
        QVERIFY(QDir().mkdir(data.dataFile() + QStringLiteral("-journal")));
        const QByteArray before = readFile(data.dataFile());
        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Failed);
        QCOMPARE(readFile(data.dataFile()), before);
        QVERIFY(QFileInfo(data.dataFile() + QStringLiteral("-journal")).isDir());
        QVERIFY(QFile::exists(replacementFilePath()));
        QVERIFY(!QFile::exists(movedPath(m_home)));
        QVERIFY(!QFile::exists(newMarkerPath()));
        QCOMPARE(leftBeside(data).filter(QStringLiteral("Kelvaro.Dll.")), QStringList());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().constFirst().contains(data.dataFile() + QStringLiteral("-journal")),
                 qPrintable(boxes.texts().constFirst()));
        QVERIFY(QDir().rmdir(data.dataFile() + QStringLiteral("-journal")));
    }

    // A start killed after each step of a take-over: at the next start the office's data is the
    // data file, or the take-over's box names the file that holds it, and the replacement is the
    // data file once that start is over.
    void aTakeOverKilledAtAnyStepHidesNothing_data() {
        QTest::addColumn<DataFileTakeOver::Step>("killedAfter");
        QTest::newRow("copy proved") << DataFileTakeOver::Step::Staged;
        QTest::newRow("data file held") << DataFileTakeOver::Step::Held;
        QTest::newRow("record written") << DataFileTakeOver::Step::Recorded;
        QTest::newRow("data file moved") << DataFileTakeOver::Step::Moved;
        QTest::newRow("replacement removed") << DataFileTakeOver::Step::ReplacementRemoved;
    }
    void aTakeOverKilledAtAnyStepHidesNothing() {
        QFETCH(DataFileTakeOver::Step, killedAfter);
        TestDataFile data(false);
        keyInstall(data);
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));
        mark(replacementFilePath(), hexKey('a'), QStringLiteral("replacement"));
        mark(data.dataFile(), hexKey('a'), QStringLiteral("office"));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            DataFileTakeOver::setStepHook([killedAfter](DataFileTakeOver::Step step) {
                if (step == killedAfter)
                    ::raise(SIGKILL);
            });
            try {
                DataFileTakeOver::takeOverReplacement({});
            } catch (const AppError&) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));

        MessageBoxRecorder boxes;
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);
        data.db().close();
        QCOMPARE(markedRows(data, data.dataFile(), QStringLiteral("replacement")), 1);
        QString office;
        for (const QString& moved : QDir(m_home.path()).entryList({QStringLiteral("*.KVB")}, QDir::Files))
            if (markedRows(data, m_home.filePath(moved), QStringLiteral("office")) == 1)
                office = m_home.filePath(moved);
        QVERIFY(!office.isEmpty());
        QVERIFY2(boxes.texts().size() == 1 && boxes.texts().constFirst().contains(office),
                 qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(readFile(newMarkerPath()), (u'"' + office + QStringLiteral("\"\r\n")).toUtf8());
        QVERIFY(!QFile::exists(replacementFilePath()));
        QCOMPARE(leftBeside(data).filter(QStringLiteral("Kelvaro.Dll.")), QStringList());
        for (const QString& moved : QDir(m_home.path()).entryList({QStringLiteral("*.KVB")}, QDir::Files))
            QFile::remove(m_home.filePath(moved));
        QFile::remove(newMarkerPath());
    }
};

QTEST_MAIN(tst_DataFile)
#include "tst_datafile.moc"
