// Measures the first start after an update over large registers, when the data file
// is given the install's own key: what the user waits for, from the splash window's
// start until the login window is shown and painted (the splash painted as the key
// changes), beside the raw floor of the same work on the same file: a copy of the
// file, SQLCipher's own rekey of the copy and a flush to disk. Each the first run
// apart from five repeats (median, least to most), the same start with the key
// already in place for comparison, and the peak memory of the process during each.
// Each size runs in a process of its own.
//
// QT_QPA_PLATFORM=offscreen rekey_bench [N ...]   (default 10000 100000 1000000)
// With REKEY_BENCH_CACHE=<folder> filled registers are kept there and reused (the
// files are those of SUPPLIERLIST_BENCH_CACHE, which may name the same folder).

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A filled register from the cache folder, or filled now (and kept there); with the built-in key.
void prepareRegister(const BenchDataFile& file, qint64 size) {
    prepareCachedRegister(file, size, "REKEY_BENCH_CACHE");
    dbConn->close();
}

// The login pictures, so that the login window loads as in the program folder.
void copyPictures() {
    const QDir pictures(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/Pic"));
    const QString target = appPath + QStringLiteral("Support/Pic/");
    QDir().mkpath(target);
    for (const QString& name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), target + name);
}

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// One start through the splash window, until the login window is shown and painted.
struct Start {
    double ms = 0;
    int paints = 0;   // of the splash window meanwhile
    int barMoves = 0; // values the progress bar took
};

Start startThroughSplash() {
    Start start;
    auto* splash = new frmSplash(programSession());
    PaintCount count;
    splash->installEventFilter(&count);
    auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QObject::connect(bar, &QProgressBar::valueChanged, [&start] { ++start.barMoves; });
    QElapsedTimer timer;
    timer.start();
    splash->start();
    frmLogin* login = splash->loginWindow();
    QApplication::processEvents();
    if (login)
        login->repaint();
    start.ms = timer.nsecsElapsed() / 1e6;
    start.paints = count.paints;
    splash->removeEventFilter(&count);
    if (!login) {
        std::fprintf(stderr, "the start failed\n");
        std::exit(1);
    }
    // The splash belongs to the login window by now, and goes with it.
    login->frmLoginEnd = false;
    delete login;
    dbConn->close();
    return start;
}

void measure(qint64 size) {
    BenchDataFile file;
    copyPictures();
    prepareRegister(file, size);
    const QString iniFile = DataFileKey::iniPath(appPath + QStringLiteral("Support/"));
    QTemporaryDir work;
    const QString master = work.filePath(QStringLiteral("master.dll"));
    const QString floorCopy = work.filePath(QStringLiteral("floor.dll"));
    QFile::copy(file.path(), master);
    flushFile(master);
    const QByteArray floorKey = DataFileKey::makeRandom();

    Rounds program, floor, keyed;
    double programIdle = 0, programPeak = 0, floorPeak = 0, keyedPeak = 0;
    Start firstStart;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        // The data file as an update leaves it: the built-in key and no key of the install's,
        // on disk before the clock starts.
        QFile::remove(file.path());
        QFile::remove(iniFile);
        QFile::copy(master, file.path());
        QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::WriteOwner);
        flushFile(file.path());
        resetMemoryToIdle();
        programIdle = std::max(programIdle, statusMegabytes("VmRSS:"));
        const Start start = startThroughSplash();
        if (round == 0)
            firstStart = start;
        program.add(start.ms);
        programPeak = std::max(programPeak, statusMegabytes("VmHWM:"));

        // The start after it, the key in place.
        resetMemoryToIdle();
        keyed.add(startThroughSplash().ms);
        keyedPeak = std::max(keyedPeak, statusMegabytes("VmHWM:"));

        resetMemoryToIdle();
        QFile::remove(floorCopy);
        floor.add(milliseconds([&] {
            QFile::copy(master, floorCopy);
            Database db;
            db.open(floorCopy, DataFileKey::builtIn());
            db.rekey(floorKey);
            db.close();
            flushFile(floorCopy);
        }));
        floorPeak = std::max(floorPeak, statusMegabytes("VmHWM:"));
        QFile::remove(floorCopy);
    }
    std::printf("  start with the key change (splash shown until the login window is painted): %s\n",
                qPrintable(program.text(0)));
    std::printf("  raw floor (copy, SQLCipher rekey, flush to disk):                            %s\n",
                qPrintable(floor.text(0)));
    std::printf("  start with the key already in place:                                         %s\n",
                qPrintable(keyed.text(0)));
    std::printf("  median: start with the key change = %.2f x the raw floor\n",
                program.median() / floor.median());
    std::printf("  first start: %d paints of the splash window, %d values of its progress bar\n",
                firstStart.paints, firstStart.barMoves);
    // What SQLite's full integrity check of the new file would add, beside the quick check the start runs.
    const QByteArray key = DataFileKey::configured(appPath + QStringLiteral("Support/"));
    const auto checkMs = [&](const QString& pragma) {
        return milliseconds([&] {
            Database check;
            check.openForReading(file.path(), key);
            check.query(pragma);
        });
    };
    std::printf("  checks of the new file alone: quick_check %.0f ms (run by the start), integrity_check "
                "%.0f ms (not "
                "run)\n",
                checkMs(QStringLiteral("PRAGMA quick_check")),
                checkMs(QStringLiteral("PRAGMA integrity_check")));
    std::printf(
        "  peak memory: start with the key change %.0f MB (idle before it %.0f MB), the key in place %.0f "
        "MB, raw floor %.0f MB\n",
        programPeak, programIdle, keyedPeak, floorPeak);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    answerMessageBoxesWithOk();
    ProgramEnd::setHandler([](int code) { std::fprintf(stderr, "the program was to end (%d)\n", code); });
    return measureEachSizeApart(app.arguments().mid(1), measure);
}
