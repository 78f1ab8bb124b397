/*
 * Exercises automatic backup and restore end to end through their window-level entry points:
 * AutomaticBackup::run, restoreDataFile and the RestoreProgress window, each test on a fresh
 * TestDataFile with its own data file and session. initTestCase pins the clock and points HOME at
 * a temporary folder, so every timestamped name is predictable and kept copies of the present data
 * land where keptCopies finds them. Message boxes are answered from MessageBoxRecorder queues and
 * the file dialog by a FileDialogs handler, both set before the call that would show them.
 * BackupEngine, RestoreProgress and restore-check hooks inject failures, observe steps or act
 * mid-step, and each test resets the hook it set so later tests run unhooked. Other processes
 * holding the data file are played by second Database connections and OtherCopy.
 */
#include "AfterFirstPaint.h"
#include "AppError.h"
#include "AppState.h"
#include "AutomaticBackup.h"
#include "BackupChecks.h"
#include "BackupEngine.h"
#include "ChangeDuringCopy.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataRestore.h"
#include "Database.h"
#include "FileDialogs.h"
#include "ForeignSchemaChanges.h"
#include "MessageBoxRecorder.h"
#include "OperationLog.h"
#include "OtherCopy.h"
#include "RestoreProgress.h"
#include "Session.h"
#include "TestDataFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Slots run in declaration order and share m_home, so any test that leaves a kept copy there must
// remove it, or later keptCopies checks fail.
class tst_Backup : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Every expected file name derives from this instant: 2026-05-14 09:30:05 becomes "2026-05-14
    // 09_30_05", with colons turned into underscores.
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

    // The office's data file as a plain copy would leave it: readable by everyone.
    static void makeReadableByAll(const QString& path) {
        // Sets mode 0644, so tests can check that a backup or restore narrows the file to 0600; a
        // failing QVERIFY here only returns from this helper, though the failure is still
        // recorded.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
    }

    // Kept copies of the present data left in the home folder, finished or not.
    QStringList keptCopies() const {
        // The pattern has no suffix, so unfinished ".partial" copies match as well; QDir::Hidden
        // also catches names starting with a dot.
        return QDir(m_home.path()).entryList({QStringLiteral("Kelvaro*")}, QDir::Files | QDir::Hidden);
    }
    // Counts the paints of the widgets it filters.
    struct PaintCount : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // Only Paint events count; returning false lets every event, paints included, reach
            // the widget as usual.
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    // Called at the end of restore tests so the next test starts with no kept copy in the shared
    // home folder.
    void removeKeptCopies() const {
        for (const QString& kept : keptCopies())
            QFile::remove(m_home.filePath(kept));
    }

private slots:
    void initTestCase() {
        // Set before any test, so the restore code that builds its kept-copy path from HOME writes
        // into m_home.
        qputenv("HOME", m_home.path().toUtf8());
        // The clock points at a member of this object, so it must be cleared in cleanupTestCase
        // before the object is destroyed.
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() {
        Clock::setInstance(nullptr);
        // Drops the last handler, whose lambda captured locals of a test that has already
        // returned.
        FileDialogs::setHandler({});
    }

    // An empty BackupFromDate makes the backup due at once, and BackUpMsg = 1 asks for a box after
    // it.
    void automaticBackupCopiesTheFile() {
        TestDataFile data;
        QTemporaryDir folder;
        // BackupPath gets the temporary folder with no trailing slash; the expected target at 88
        // shows that a separator is added.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = ?, BackupFromDate = '', "
                           "BackUpMsg = 1"),
            {folder.path()});
        makeReadableByAll(data.dataFile());
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Cancel); // no box after later backups
        // The session user is changed only for the run, so the log's userName shows who was logged
        // in when the backup ran.
        data.userName = QStringLiteral("zhang");
        AutomaticBackup::run(data.session());
        data.userName = QStringLiteral("admin");
        const QString target = folder.path() + QStringLiteral("/2026-05-14 09_30_05[V2.00].KVB");
        QVERIFY(QFile::exists(target));
        // The source was made 0644 just above, yet the backup is 0600.
        QCOMPARE(mode(target), 0600);
        QCOMPARE(QFileInfo(target).size(), QFileInfo(data.dataFile()).size());
        QVERIFY(data.db().isOpen());
        const RecordSet settings =
            data.db().query(QStringLiteral("SELECT BackupFromDate, BackUpMsg FROM publicSet"));
        QCOMPARE(settings.text(0, "BackupFromDate"), QStringLiteral("2026-05-14"));
        // Answering the box with Cancel clears BackUpMsg, so later automatic backups show no box.
        QCOMPARE(settings.integer(0, "BackUpMsg"), 0);
        const RecordSet log = data.db().query(QStringLiteral("SELECT Event, theType, userName FROM Log"));
        QCOMPARE(log.text(0, "Event"),
                 QStringLiteral("系统自动备份2.00版本数据 至“") + target + QStringLiteral("”"));
        QCOMPARE(log.text(0, "userName"), QStringLiteral("zhang"));
        // Exactly one box: the one answered above; the backup shows nothing else.
        QCOMPARE(boxes.shown().size(), 1);

        // Not due again the same day.
        QVERIFY(QFile::remove(target));
        // BackupFromDate now holds today, so the second run in the same day is not due and writes
        // nothing.
        AutomaticBackup::run(data.session());
        QVERIFY(!QFile::exists(target));
    }

    // The scheduled copy runs on a thread of its own: the window's timers run while it copies
    // (a change they try is refused under the hold), the backup is whole, and the login's
    // record still waiting for its paint is written before the hold, not refused by it.
    void automaticBackupCopiesWhileTheWindowRuns() {
        TestDataFile data;
        QTemporaryDir folder;
        // BackUpMsg = 0, so a successful backup shows no box; 133 checks this.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = ?, BackupFromDate = '', "
                           "BackUpMsg = 0"),
            {folder.path()});
        bool recordWritten = false;
        // With a null widget the login record's writer is queued for later; recordWritten shows
        // whether it ran yet.
        AfterFirstPaint::run(nullptr, [&] {
            writeLog(data.db(), QStringLiteral("admin"), QStringLiteral("登录系统"), LogMessage);
            recordWritten = true;
        });
        bool recordBeforeCopy = false;
        // The probe's callback samples recordWritten when it fires during the copy, so
        // recordBeforeCopy tells whether the deferred login record came first.
        ChangeDuringCopy probe(data.db(), [&] { recordBeforeCopy = recordWritten; });
        MessageBoxRecorder boxes;
        AutomaticBackup::run(data.session());
        // Waits for the probe to end before its fields are read.
        probe.finish();

        QVERIFY(probe.ranDuringCopy);
        QVERIFY2(!probe.refusal.isEmpty(), "a change went through while the file was held");
        QVERIFY(recordBeforeCopy);
        QVERIFY(boxes.shown().isEmpty());
        const QString target = folder.path() + QStringLiteral("/2026-05-14 09_30_05[V2.00].KVB");
        QCOMPARE(QFileInfo(target).size(), QFileInfo(data.dataFile()).size());
        Database copy;
        copy.openForReading(target, DataFileKey::builtIn());
        // The backup holds exactly one Log row, the login record, so that record was written
        // before the copy and the success entry after it.
        QCOMPARE(copy.query(QStringLiteral("SELECT Event FROM Log ORDER BY ID")).rowCount(), 1);
        // Row 0 of the live Log is the login record and row 1 the backup's own entry.
        QCOMPARE(data.db().query(QStringLiteral("SELECT Event FROM Log ORDER BY ID")).text(1, "Event"),
                 BackupEngine::backupText(target, true));
    }

    void missingFolderIsReported() {
        TestDataFile data;
        // A folder that does not exist makes the backup fail without throwing out of run: one box,
        // one log entry.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = '/nonexistent/备份/'"));
        MessageBoxRecorder boxes;
        AutomaticBackup::run(data.session());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("自动备份未完成"));
        const RecordSet log = data.db().query(QStringLiteral("SELECT theType FROM Log"));
        // The failure's log entry carries type 2.
        QCOMPARE(log.integer(0, "theType"), 2);
    }

    void failedAutomaticBackupIsTriedAgainAtNextStart() {
        TestDataFile data;
        QTemporaryDir folder;
        // A last backup on 2026-01-01 with a 7-day interval makes the backup due on 2026-05-14.
        data.db().execute(
            QStringLiteral(
                "UPDATE publicSet SET BackupOpend = 1, BackupPath = ?, BackupFromDate = '2026-01-01', "
                "BackupTimes = '7', BackUpMsg = 0"),
            {folder.path() + QStringLiteral("/")});
        MessageBoxRecorder boxes;
        // Makes the verify step fail; reset at once, so the second run below succeeds.
        BackupEngine::failStepForTesting(BackupEngine::Step::Verify);
        AutomaticBackup::run(data.session());
        BackupEngine::failStepForTesting(std::nullopt);
        QVERIFY(data.db().isOpen());
        QVERIFY(!boxes.shown().isEmpty()); // the error report
        // One error entry of type 3, and no success entry of type 1.
        QCOMPARE(logEntries(3, QStringLiteral("错误位置:备份数据")), 1);
        QCOMPARE(logEntries(1, QStringLiteral("系统自动备份")), 0);
        // The date stays put after the failure, so the next start tries again.
        QCOMPARE(backupFromDate(), QStringLiteral("2026-01-01"));
        // The failed copy leaves nothing in the folder, not even a temporary file.
        QCOMPARE(othersIn(folder.path(), {}), QStringList());

        // Boxes shown by the first run are cleared before the second run is judged.
        boxes.clear();
        AutomaticBackup::run(data.session());
        QVERIFY(boxes.shown().isEmpty()); // BackUpMsg off: only the log
        QCOMPARE(logEntries(1, QStringLiteral("系统自动备份")), 1);
        QCOMPARE(backupFromDate(), QStringLiteral("2026-05-14"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("2026-05-14 09_30_05[V2.00].KVB"))));
    }

    void restoreReplacesTheDataFile() {
        TestDataFile data;
        // The backup holds this supplier only; the one inserted after it must vanish on restore.
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份时的供应商')"));
        const QString copy = m_home.filePath(QStringLiteral("copy.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份后的供应商')"));
        QCOMPARE(suppliers(), 2);
        // A marker file is written before the restore; the restore must remove it (209).
        QFile marker(newMarkerPath());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("\"x.KVB\"\r\n");
        marker.close();

        makeReadableByAll(data.dataFile());
        makeReadableByAll(copy);

        MessageBoxRecorder boxes;
        QString filter;
        // The handler records the dialog's filter so its wording can be compared, and picks the
        // backup.
        FileDialogs::setHandler([copy, &filter](const FileDialogs::Request& request) {
            filter = request.filter;
            return copy;
        });
        // Yes answers the restore's confirmation question.
        boxes.queueAnswer(QMessageBox::Yes);
        QVERIFY(restoreDataFile(nullptr, data.session(), QString()));
        // Backups first, and any file for a copy named otherwise.
        QCOMPARE(filter, QStringLiteral("Tenvora数据格式(*.KVB);;所有文件(*)"));
        // Two suppliers before, one after: the data file now matches the backup.
        QCOMPARE(suppliers(), 1);
        QCOMPARE(logEntries(1, QStringLiteral("恢复数据，来自“") + copy), 1);
        QVERIFY(!QFile::exists(newMarkerPath()));
        // The present data is kept in HOME under the fixed prefix plus the clock's timestamp.
        const QString kept = m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB"));
        QVERIFY(QFile::exists(kept));
        // Both files were 0644 before the restore; the kept copy and the new data file end up
        // 0600.
        QCOMPARE(mode(kept), 0600);
        QCOMPARE(mode(data.dataFile()), 0600);
        // No sibling of the data file is left: no temporary or replaced copy under its name plus a
        // suffix.
        QCOMPARE(QDir(data.supportFolder()).entryList({QStringLiteral("Kelvaro.Dll.*")}, QDir::Files),
                 QStringList());
        // Removed so the shared home folder starts empty for later tests.
        QFile::remove(m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB")));
    }

    // The copies and the check run while the windows go on painting (a timer of the
    // window's thread keeps firing), a window showing each step's progress. A change
    // tried meanwhile on the held connection is refused: it would leave its journal
    // beside the file that takes the data file's place.
    void restoreShowsItsProgressWhileTheWindowPaints() {
        TestDataFile data;
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份时的供应商')"));
        const QString copy = m_home.filePath(QStringLiteral("progress.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });

        QStringList steps;
        QList<int> values;
        QStringList changeErrors;
        // Called for each progress report; it stores each step name once, in order, and every
        // permille value.
        RestoreProgress::setShownHandlerForTesting([&](const QString& step, int permille) {
            if (steps.isEmpty() || steps.last() != step)
                steps << step;
            values << permille;
            // On the first report of the saving step it tries a change on the session's
            // connection; an empty entry means it went through, otherwise the error text is kept.
            // changeErrors is no longer empty after that, so only one attempt is made.
            if (step == u"正在保存现在的数据..." && changeErrors.isEmpty()) {
                try {
                    data.db().execute(
                        QStringLiteral("INSERT INTO Supplier (Name) VALUES ('恢复时写入的供应商')"));
                    changeErrors << QString();
                } catch (const AppError& error) {
                    changeErrors << error.description();
                }
            }
        });
        // A zero-interval timer on the test's own thread counts ticks; any tick during the restore
        // shows the event loop kept turning.
        int ticks = 0;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start();
        QVERIFY(restoreDataFile(nullptr, data.session(), QString()));
        tick.stop();
        // Cleared so the lambda capturing these locals is not called again.
        RestoreProgress::setShownHandlerForTesting({});

        QVERIFY(ticks > 0);
        QCOMPARE(steps, (QStringList{
                            QStringLiteral("正在复制所选文件..."), QStringLiteral("正在检查所选文件..."),
                            QStringLiteral("正在保存现在的数据..."), QStringLiteral("正在替换数据文件...")}));
        // 1000 permille is the whole step; the last value reported must reach it.
        QCOMPARE(values.last(), 1000);
        // The insert tried during the saving step is not in the result: one supplier, as in the
        // copy.
        QCOMPARE(suppliers(), 1);
        QCOMPARE(changeErrors.size(), 1);
        QVERIFY2(!changeErrors.first().isEmpty(), "a change on the held file went through");
        // The refused change left no journal beside the restored file.
        QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral("-journal")));
        removeKeptCopies();
        QFile::remove(copy);
    }

    // A step's progress comes faster than a busy display server takes the window's pictures:
    // no value is painted as it is told, each waiting for the server; the last one told is
    // painted with a later frame.
    void restoreProgressIsPaintedLaterNotAsTold() {
        RestoreProgress window(nullptr);
        const QString step = QStringLiteral("正在检查所选文件...");
        // Showing step 0 first makes the window appear, so it can be exposed before paints are
        // counted.
        window.showStep(step, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QVERIFY(bar);
        PaintCount paints;
        // Installed only after exposure, so the first paints of the window are not counted.
        bar->installEventFilter(&paints);
        // A thousand reports in a row with no return to the event loop.
        for (int permille = 1; permille <= 1000; ++permille)
            window.showStep(step, permille);
        // None of them painted synchronously.
        QCOMPARE(paints.count, 0);
        // QTRY_COMPARE spins the event loop until the bar shows 1000, the last value told, and
        // only then checks for a paint.
        QTRY_COMPARE(bar->value(), 1000);
        QTRY_VERIFY(paints.count > 0);
    }

    // Files that are no backup of this program's data: each is refused before
    // anything is touched.
    void restoreRefusesUnfitFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sql"); // changes a backup of the data file, made with the built-in key
        QTest::addColumn<QString>("named");
        // An empty name always matches QString::contains, so these rows check only the refusal's
        // opening words.
        QTest::newRow("damaged page") << "damaged" << QString() << QString();
        QTest::newRow("cut short") << "truncated" << QString() << QString();
        // A file with extra bytes after its last page must be refused with this wording.
        QTest::newRow("bytes beyond its pages") << "appended" << QString() << "页数与文件大小不符";
        QTest::newRow("not a data file") << "text" << QString() << QString();
        QTest::newRow("another key") << "wrongkey" << QString() << QString();
        QTest::newRow("right key, foreign tables") << "foreign" << QString() << QString();
        // The backup is intact except that its settings table is emptied.
        QTest::newRow("no settings row") << "changed"
                                         << "DELETE FROM publicSet;" << QString();
        // Each schema change adds a row of kind "changed" with its own SQL and the name the
        // refusal must mention.
        for (const ForeignSchemaChange& change : foreignSchemaChanges())
            QTest::newRow(change.row) << "changed" << change.sql << change.named;
    }
    void restoreRefusesUnfitFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, sql);
        QFETCH(QString, named);
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("unfit.KVB"));
        // Clears any file left by an earlier row, since several branches below create the copy
        // from scratch.
        QFile::remove(copy);
        if (kind == u"changed") {
            BackupEngine::copyDataFile(data.db(), copy, false, "admin");
            // The connection closes at the end of this branch, before the restore opens the file.
            Database changed;
            changed.open(copy, DataFileKey::builtIn());
            changed.executeScript(sql);
        } else if (kind == u"damaged" || kind == u"truncated" || kind == u"appended") {
            // A supplier row gives the backup content in the middle, which the damage below can
            // hit.
            data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('备份时的供应商')"));
            BackupEngine::copyDataFile(data.db(), copy, false, "admin");
            QByteArray bytes = readAll(copy);
            if (kind == u"damaged")
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
            else if (kind == u"truncated")
                bytes.truncate(bytes.size() / 2);
            else
                bytes += QByteArray(1024, '\0');
            writeFile(copy, bytes);
        } else if (kind == u"text") {
            // 8192 bytes of text with no database header.
            writeFile(copy, QByteArray(8192, 'g'));
        } else {
            Database other;
            // The third argument creates a new file, keyed with a different key or the built-in
            // one, holding only a minimal schema.
            other.open(copy,
                       kind == u"wrongkey" ? QByteArray("another office's key") : DataFileKey::builtIn(),
                       true);
            other.executeScript(
                QStringLiteral("CREATE TABLE Users (ID INTEGER); CREATE TABLE publicSet (Version TEXT);"
                               "INSERT INTO publicSet VALUES ('2.00');"));
        }
        // The data file's digest before the attempt; 350 requires it unchanged.
        const QByteArray before = digest(data.dataFile());
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        // Only the refusal is shown: the file is judged before any confirmation is asked, which is
        // why no answer is queued.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("所选文件不能用于恢复：")),
                 qPrintable(boxes.texts().first()));
        QVERIFY2(boxes.texts().first().contains(named), qPrintable(boxes.texts().first()));
        QVERIFY(data.db().isOpen());
        QCOMPARE(digest(data.dataFile()), before);
        // Nothing beside the data file but the data file itself.
        QCOMPARE(othersIn(data.supportFolder(), {QStringLiteral("Kelvaro.Dll")}), QStringList());
        QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral("Kelvaro*.KVB")}, QDir::Files), QStringList());
        QFile::remove(copy);
    }

    // Another program in the middle of a change owns a journal beside the data
    // file: the restore waits rather than roll that journal into the copy.
    void restoreRefusedWhileAJournalIsOpen() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("journal.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('现在的供应商')"));
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        other.beginTransaction();
        // The other connection's open transaction has written, so a rollback journal exists beside
        // the data file.
        other.execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('另一个程序')"));
        QVERIFY(QFile::exists(data.dataFile() + QStringLiteral("-journal")));
        MessageBoxRecorder boxes;
        waitBrieflyForLocks();
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        // Refused while the journal exists; the other connection rolls back only afterwards.
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        other.rollback();
        QVERIFY(boxes.texts().last().startsWith(QStringLiteral("数据文件正在被其他程序使用")));
        QVERIFY(data.db().isOpen());
        QCOMPARE(suppliers(), 1);
        QCOMPARE(data.db().query(QStringLiteral("SELECT Name FROM Supplier")).text(0, "Name"),
                 QStringLiteral("现在的供应商"));
        // Removes any kept copy this refusal might have left, by the same prefix.
        for (const QString& kept :
             QDir(m_home.path()).entryList({QStringLiteral("Kelvaro*.KVB")}, QDir::Files))
            QFile::remove(m_home.filePath(kept));
        QFile::remove(copy);
    }

    // Another program saves at each step of a restore while the data file is held: each
    // save is refused at once. One done before is in the present data kept aside; one
    // after is in the restored file. No save reported done is lost.
    void anotherProgramSavesDuringARestore() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("saves.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        OtherCopy::Saves saves(data.dataFile(), DataFileKey::builtIn());
        // One save before the restore commits, so it must turn up in the kept copy.
        QCOMPARE(saves.tryOne(), OtherCopy::Outcome::Committed);
        QStringList duringHold;
        // Tried at each engine step; any outcome other than Locked is recorded with its try
        // number.
        BackupEngine::setStepHookForTesting([&](BackupEngine::Step) {
            if (saves.tryOne() != OtherCopy::Outcome::Locked)
                duringHold << QString::number(saves.tried());
        });
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        QVERIFY(restoreDataFile(nullptr, data.session(), QString()));
        BackupEngine::setStepHookForTesting({});
        // No save got through while the file was held.
        QCOMPARE(duringHold, QStringList());
        // After the restore, saves commit again on the restored file.
        QCOMPARE(saves.tryOne(), OtherCopy::Outcome::Committed);
        const QString kept = m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB"));
        // Every save reported done is found in exactly one place: the kept copy for saves before
        // the restore, the restored file for those after.
        QCOMPARE(OtherCopy::Saves::foundIn(kept, DataFileKey::builtIn()) +
                     OtherCopy::Saves::foundIn(data.dataFile(), DataFileKey::builtIn()),
                 saves.done());
        removeKeptCopies();
        QFile::remove(copy);
    }

    // Each restore replaces the data file; once it is done the program has no descriptor
    // left of a file it replaced, so the disk has that file's room back.
    void restoresLeaveNoReplacedFileOpen() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("again.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        // Counts this process's descriptors into the support folder whose link ends in "
        // (deleted)", the Linux form for an open file that has been unlinked.
        const auto replacedFilesOpen = [&] {
            int open = 0;
            const QDir descriptors(QStringLiteral("/proc/self/fd"));
            for (const QString& entry : descriptors.entryList(QDir::System | QDir::Files)) {
                char target[4096];
                // readlink does not end the buffer with NUL, so only the returned length is used;
                // a failure (-1) is clamped to 0.
                const ssize_t length = ::readlink(QFile::encodeName(descriptors.filePath(entry)).constData(),
                                                  target, sizeof target);
                const QString linked =
                    QFile::decodeName(QByteArray(target, int(std::max<ssize_t>(length, 0))));
                if (linked.startsWith(data.supportFolder()) && linked.endsWith(QStringLiteral(" (deleted)")))
                    ++open;
            }
            return open;
        };
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        // Three rounds, so a descriptor leaked by each restore would add up and show.
        for (int restore = 1; restore <= 3; ++restore) {
            data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('恢复前的供应商')"));
            boxes.queueAnswer(QMessageBox::Yes);
            QVERIFY(restoreDataFile(nullptr, data.session(), QString()));
            // The backup was taken before any insert, so each restore leaves no suppliers.
            QCOMPARE(suppliers(), 0);
            QCOMPARE(replacedFilesOpen(), 0);
            removeKeptCopies();
        }
        QFile::remove(copy);
    }

    // Another copy of the program reads the data file: the restore cannot hold it
    // alone, so it refuses and touches nothing rather than copy a file in use.
    void restoreRefusedWhileAnotherCopyReads() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("reading.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('现在的供应商')"));
        const QByteArray before = digest(data.dataFile());
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        // BEGIN plus a read gives the other connection a read lock without writing, so no journal
        // exists (459).
        other.execute(QStringLiteral("BEGIN"));
        other.query(QStringLiteral("SELECT count(*) AS n FROM Supplier"));
        QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral("-journal")));
        MessageBoxRecorder boxes;
        waitBrieflyForLocks();
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        // The read transaction ends only after the restore was refused.
        other.execute(QStringLiteral("ROLLBACK"));
        QVERIFY(boxes.texts().last().startsWith(QStringLiteral("数据文件正在被其他程序使用")));
        QCOMPARE(digest(data.dataFile()), before);
        // Refused before anything was copied: no kept copy in HOME.
        QCOMPARE(keptCopies(), QStringList());
        QCOMPARE(othersIn(data.supportFolder(), {QStringLiteral("Kelvaro.Dll")}), QStringList());
        QVERIFY(data.db().isOpen());
        QCOMPARE(suppliers(), 1);
        QFile::remove(copy);
    }

    // A copy of the program that opened the data file before the restore still
    // holds the old file: it must not start a change there, whose journal would
    // lie where the restored file looks for its own.
    void replacedFileTakesNoMoreChanges() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("replaced.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        Database other;
        // Opened before the restore, this connection keeps the old file that the restore replaces.
        other.open(data.dataFile(), DataFileKey::builtIn());
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        QVERIFY(restoreDataFile(nullptr, data.session(), QString()));

        const QString replaced = QStringLiteral("数据文件已被另一个正在运行的程序替换");
        // Both ways a change can start are checked: an explicit transaction and a plain statement.
        for (const bool inTransaction : {true, false}) {
            try {
                if (inTransaction)
                    other.beginTransaction();
                else
                    other.execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('旧文件上的供应商')"));
                // Reached only if neither call threw.
                QFAIL("the old file took a change");
            } catch (const AppError& error) {
                QVERIFY2(error.description().startsWith(replaced), qPrintable(error.description()));
            }
            // After the refusal, no transaction is left open on the old file and no journal beside
            // the new one.
            QVERIFY(!other.inTransaction());
            QVERIFY(!QFile::exists(data.dataFile() + QStringLiteral("-journal")));
        }
        QCOMPARE(suppliers(), 0);
        // The session's own connection still writes to the restored file.
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('恢复后的供应商')"));
        QCOMPARE(suppliers(), 1);
        removeKeptCopies();
        QFile::remove(copy);
    }

    // The copy of the present data carries its name only once it is whole and
    // checked; one that fails its check leaves nothing behind and nothing replaced.
    void keptCopyIsNamedOnlyWhenChecked() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("kept.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        data.db().execute(QStringLiteral("INSERT INTO Supplier (Name) VALUES ('现在的供应商')"));
        // A restore cut off while it wrote the kept copy left this behind.
        writeFile(m_home.filePath(QStringLiteral("Kelvaro2026-05-13 08_00_00.KVB.partial")),
                  QByteArray(100, 'x'));
        const QString kept = m_home.filePath(QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB"));
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });

        // Verify fails while the present data is being kept, so the restore stops before replacing
        // anything.
        BackupEngine::failStepForTesting(BackupEngine::Step::Verify);
        boxes.queueAnswer(QMessageBox::Yes);
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        BackupEngine::failStepForTesting(std::nullopt);
        // The box names the kept path that could not be written.
        QVERIFY2(boxes.texts().last().startsWith(QStringLiteral("无法保存现在的数据到“") + kept),
                 qPrintable(boxes.texts().last()));
        QCOMPARE(keptCopies(), QStringList());
        QCOMPARE(suppliers(), 1);

        const QByteArray before = digest(data.dataFile());
        QStringList seenBeforeRename;
        // At the Rename step the hook snapshots what keptCopies sees, so the unfinished name can
        // be compared.
        BackupEngine::setStepHookForTesting([&](BackupEngine::Step step) {
            if (step == BackupEngine::Step::Rename)
                seenBeforeRename = keptCopies();
        });
        boxes.queueAnswer(QMessageBox::Yes);
        QVERIFY(restoreDataFile(nullptr, data.session(), QString()));
        BackupEngine::setStepHookForTesting({});
        // Before renaming, the copy carries ".partial" followed by the process id, e.g.
        // ".KVB.partial4321" for pid 4321.
        QCOMPARE(seenBeforeRename, QStringList{QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB.partial") +
                                               QString::number(::getpid())});
        QCOMPARE(keptCopies(), QStringList{QStringLiteral("Kelvaro2026-05-14 09_30_05.KVB")});
        // The kept copy equals the data file as it was before this restore.
        QCOMPARE(digest(kept), before);
        removeKeptCopies();
        QFile::remove(copy);
    }

    // A full disk while the chosen file is copied beside the data file is named as such.
    void restoreNamesTheStepThatFailed() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("full.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        const QByteArray before = digest(data.dataFile());
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        // Files may grow to 4 KiB only: writing the copy fails as on a full disk.
        struct rlimit saved {};
        // The current limit is saved so it can be put back.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Without this, exceeding the limit sends SIGXFSZ, which ends the process; ignored, the
        // write fails with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 4096 bytes is enough for the small files the test needs but too little for the copy of
        // the chosen file.
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The result is stored so the limit and the handler are restored before any QVERIFY could
        // return early.
        const bool restored = restoreDataFile(nullptr, data.session(), QString());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!restored);
        QVERIFY2(
            boxes.texts().last().startsWith(QStringLiteral("无法在数据文件所在的文件夹中写入所选文件的副本")),
            qPrintable(boxes.texts().last()));
        QCOMPARE(digest(data.dataFile()), before);
        QCOMPARE(othersIn(data.supportFolder(), {QStringLiteral("Kelvaro.Dll")}), QStringList());
        QFile::remove(copy);
    }

    void restoreRefusals() {
        TestDataFile data;
        MessageBoxRecorder boxes;
        // Level 2 is refused at once with a fixed message; level 3 passes that check.
        data.userLevel = 2;
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("只有超级管理员才能恢复数据！")});

        data.userLevel = 3;
        const QString garbage = m_home.filePath(QStringLiteral("garbage.KVB"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of text, which the restore's check refuses.
        file.write(QByteArray(4096, 'g'));
        file.close();
        FileDialogs::setHandler([garbage](const FileDialogs::Request&) { return garbage; });
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        QVERIFY(boxes.texts().last().startsWith(QStringLiteral("所选文件不能用于恢复：")));
        QVERIFY(data.db().isOpen());

        // The data file under another name is still the data file.
        const QString linked = m_home.filePath(QStringLiteral("linked.KVB"));
        // A hard link is the same file under another name; the restore still sees it as the data
        // file in use.
        QCOMPARE(
            ::link(QFile::encodeName(data.dataFile()).constData(), QFile::encodeName(linked).constData()), 0);
        FileDialogs::setHandler([linked](const FileDialogs::Request&) { return linked; });
        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));
        QCOMPARE(boxes.texts().last(), QStringLiteral("所选文件是系统正在使用的数据文件，不能用于恢复。"));
        QVERIFY(data.db().isOpen());
        QFile::remove(linked);
    }

    // 取消 while the chosen file is checked stops the check at its next step: nothing is
    // changed, nothing is left beside the data file and nothing more is asked. The click goes
    // through the window's event loop while the check waits for it, as a user's would.
    void restoreCheckCanBeCancelled() {
        TestDataFile data;
        const QString copy = m_home.filePath(QStringLiteral("cancelled.KVB"));
        BackupEngine::copyDataFile(data.db(), copy, false, "admin");
        const QByteArray before = digest(data.dataFile());
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([copy](const FileDialogs::Request&) { return copy; });
        bool clicked = false;
        // Called with permille during the check; it acts once, at the first report of 200 or more.
        setRestoreCheckHookForTesting([&](int permille) {
            if (clicked || permille < 200)
                return;
            // BlockingQueuedConnection runs the click on qApp's thread and blocks the hook until
            // it is done; from qApp's own thread it would deadlock, so the check reports from
            // another thread while the main loop delivers the click.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // Clicks only a visible cancel button inside the RestoreProgress window.
                    for (QWidget* window : QApplication::topLevelWidgets())
                        if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
                            cancel && window->objectName() == u"RestoreProgress" && cancel->isVisible()) {
                            QTest::mouseClick(cancel, Qt::LeftButton);
                            clicked = true;
                        }
                },
                Qt::BlockingQueuedConnection);
        });
        const bool restored = restoreDataFile(nullptr, data.session(), QString());
        setRestoreCheckHookForTesting({});
        QVERIFY(clicked);
        QVERIFY(!restored);
        // No box at all; on failure the texts of any boxes shown are printed, joined with |.
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(digest(data.dataFile()), before);
        // Nothing is left beside the data file, and no kept copy in HOME.
        QCOMPARE(othersIn(data.supportFolder(), {QStringLiteral("Kelvaro.Dll")}), QStringList());
        QCOMPARE(keptCopies(), QStringList());
        QVERIFY(data.db().isOpen());
        QFile::remove(copy);
    }
};

// Generates main, which builds the application object and runs each private slot in declaration
// order.
QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
