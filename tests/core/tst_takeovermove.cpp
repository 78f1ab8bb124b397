#include "AppState.h"
#include "Clock.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "DataFileTakeOver.h"
#include "Database.h"
#include "OtherCopy.h"
#include "TestDataFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using DataFileTakeOver::Step;
using OtherCopy::Outcome;

Q_DECLARE_METATYPE(DataFileTakeOver::Step)

// Where a take-over moves the office's data file, and what names it afterwards: the move
// to a home folder on another file system holds the file until it is gone from its place,
// and every moved file is named in the operation log of the data file that took its place.
class tst_TakeOverMove : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0))};

    static quint64 deviceOf(const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_dev) : 0;
    }

    // A writable folder on another file system than `path`, or empty: the shared-memory and
    // runtime folders are memory file systems on most Linux machines.
    static QString folderOnAnotherFileSystem(const QString& path) {
        const QStringList candidates{QStringLiteral("/dev/shm"),
                                     QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)};
        for (const QString& folder : candidates) {
            const QFileInfo info(folder);
            if (!folder.isEmpty() && info.isDir() && info.isWritable() && deviceOf(folder) != 0 &&
                deviceOf(folder) != deviceOf(path))
                return folder;
        }
        return {};
    }

    static QStringList logEvents(const QString& path) {
        Database db;
        db.open(path, DataFileKey::builtIn());
        QStringList events;
        const RecordSet rows = db.query(QStringLiteral("SELECT Event FROM Log ORDER BY ID"));
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            events << rows.text(row, QStringLiteral("Event"));
        return events;
    }

    static bool anyContains(const QStringList& texts, const QString& part) {
        for (const QString& text : texts)
            if (text.contains(part))
                return true;
        return false;
    }

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    // The home folder on another file system: the data file is copied there and removed. Another
    // program saves before, at every step (the removal held back meanwhile) and after: while the
    // take-over holds the file each save is refused at once; every save told done is in the
    // moved file or in the data file now in place, none in a file that is gone.
    void aMoveToAnotherFileSystemLosesNoSave() {
        TestDataFile data(false);
        const QString other = folderOnAnotherFileSystem(data.supportFolder());
        if (other.isEmpty())
            QSKIP("no writable folder on a second file system (such as /dev/shm) on this machine");
        QTemporaryDir home(other + QStringLiteral("/takeover-home-XXXXXX"));
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        const auto homeBack = qScopeGuard([this] { qputenv("HOME", m_home.path().toUtf8()); });
        QVERIFY(QFile::copy(data.dataFile(), replacementFilePath()));

        OtherCopy::Saves saves(data.dataFile(), DataFileKey::builtIn());
        QCOMPARE(saves.tryOne(), Outcome::Committed);
        QList<Step> reached;
        QList<Outcome> whileHeld;
        DataFileTakeOver::setStepHook([&](Step step) {
            reached << step;
            // Not held yet; or gone from its place, where the tool (unlike the program) would
            // make a new empty file.
            if (step == Step::Staged || !QFile::exists(data.dataFile()))
                return;
            // The removal waits for several saves; the hold must last through all of them.
            const int tries = step == Step::Copied ? 5 : 1;
            for (int i = 0; i < tries; ++i)
                whileHeld << saves.tryOne();
        });
        const DataFileTakeOver::Outcome outcome = DataFileTakeOver::takeOverReplacement({});
        DataFileTakeOver::setStepHook({});

        QVERIFY(outcome.takenOver);
        QVERIFY(reached.contains(Step::Copied)); // the copy, not a rename
        QCOMPARE(whileHeld, QList<Outcome>(whileHeld.size(), Outcome::Locked));
        QVERIFY(!QFile::exists(replacementFilePath()));
        QCOMPARE(saves.tryOne(), Outcome::Committed);
        QCOMPARE(OtherCopy::Saves::foundIn(outcome.movedTo, DataFileKey::builtIn()) +
                     OtherCopy::Saves::foundIn(data.dataFile(), DataFileKey::builtIn()),
                 saves.done());
        QCOMPARE(saves.done().size(), 2);
        struct stat moved {};
        QCOMPARE(::stat(QFile::encodeName(outcome.movedTo).constData(), &moved), 0);
        QCOMPARE(int(moved.st_mode & 0777), 0600);
        QVERIFY(anyContains(logEvents(data.dataFile()), outcome.movedTo));
    }

    // Two take-overs before the user answered the question about the first moved file: New.TXT
    // names the second only, and the data file in place names both in its operation log.
    void everyMovedFileStaysNamed() {
        TestDataFile data(false);
        const QString supplied = m_home.filePath(QStringLiteral("supplied.Dll"));
        QVERIFY(QFile::copy(data.dataFile(), supplied));
        const auto suppliedGone = qScopeGuard([&] { QFile::remove(supplied); });

        QVERIFY(QFile::copy(supplied, replacementFilePath()));
        const DataFileTakeOver::Outcome first = DataFileTakeOver::takeOverReplacement({});
        m_clock.advanceSeconds(3600);
        QVERIFY(QFile::copy(supplied, replacementFilePath()));
        const DataFileTakeOver::Outcome second = DataFileTakeOver::takeOverReplacement({});
        m_clock.advanceSeconds(-3600);

        QVERIFY(first.takenOver && second.takenOver);
        QVERIFY(QFile::exists(first.movedTo) && QFile::exists(second.movedTo));
        QCOMPARE(first.movedTo == second.movedTo, false);
        QCOMPARE(readNewMarker(), second.movedTo);
        const QStringList events = logEvents(data.dataFile());
        QVERIFY2(anyContains(events, second.movedTo) && anyContains(events, first.movedTo),
                 qPrintable(events.join(u'\n')));
        // The first moved file's log names the file it replaced: none, the first take-over moved
        // the office's own file; the second moved file's log names the first.
        QVERIFY(anyContains(logEvents(second.movedTo), first.movedTo));
        QFile::remove(first.movedTo);
        QFile::remove(second.movedTo);
        QFile::remove(newMarkerPath());
    }
};

QTEST_MAIN(tst_TakeOverMove)
#include "tst_takeovermove.moc"
