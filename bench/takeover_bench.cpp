// Measures the start that takes over a replacement data file Support/Kelvaro_New.Dll as
// the user waits for it: from the splash window's start until the login window is shown
// and painted, the office's data file moved aside and the replacement proved, made the
// data file and, when it holds the built-in key, given the install's key. Beside it, in
// the same round, the raw floor of the same file: a copy, SQLCipher's own rekey of the
// copy and a flush to disk, and the same with SQLite's integrity check of the copy,
// which the take-over runs as every file from outside passes it. Also: the window's
// thread's longest wait (a 10 ms timer on it), the peak memory of the process, and when
// the splash told each step. The information box about the moved data file is answered
// at once, and in a last round only after 5 s, as a user reads it: the work is to go on
// behind it. Once on the machine as it is and once with every core kept busy.
//
// QT_QPA_PLATFORM=offscreen takeover_bench [suppliers] [--runs N] [--quiet | --busy]
//   (default 1000000 suppliers, 2 runs; --quiet: only on the machine as it is, --busy: only
//   with every core kept busy)
// takeover_bench [suppliers] --trace [--runs N] [--quiet | --busy]: only the built-in key's
//   start, no floors, with each wait over 100 ms of the window's thread traced
//   (ThreadWaitTrace); and as the floor to compare with, in a second process beside it:
// takeover_bench --idle-floor SECONDS: the same traced timer with nothing else running.
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is taken from there (and kept).

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "Database.h"
#include "MachineLoad.h"
#include "MessageBox.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "ThreadWaitTrace.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

void copyFlushed(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::copy(from, to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    flushFile(to);
}

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

// The login pictures, so that the login window loads as in the program folder.
void copyPictures() {
    const QDir pictures(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/Pic"));
    const QString target = supportFolder() + QStringLiteral("Pic/");
    QDir().mkpath(target);
    for (const QString& name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), target + name);
}

// Whether each long wait of the window's thread is traced; the floors are then left out.
bool g_trace = false;

// How long the information box stays open before the user answers it.
int g_boxReadMs = 0;
double g_boxShownAt = -1;
QElapsedTimer g_clock;

void answerBoxes() {
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        g_boxShownAt = g_clock.nsecsElapsed() / 1e6;
        if (g_boxReadMs > 0) {
            // As a shown box does: the events go on while the user reads it.
            QEventLoop reading;
            QTimer::singleShot(g_boxReadMs, &reading, &QEventLoop::quit);
            reading.exec();
        }
        return QMessageBox::Ok;
    });
}

// One start through the splash window, until the login window is shown and painted.
struct Start {
    double ms = 0;
    double stallMs = 0;
    double peakMb = 0;
    QString steps; // when the splash told each step, in s from the start
};

Start startThroughSplash() {
    Start start;
    auto* splash = new frmSplash(programSession());
    const auto* label = splash->findChild<QLabel*>(QStringLiteral("lbl"));
    QString shown;
    StallWatch watch;
    qint64 lastTick = 0;
    std::unique_ptr<ThreadWaitTrace> trace;
    if (g_trace)
        trace = std::make_unique<ThreadWaitTrace>();
    watch.onTick([&](qint64 ms) {
        if (trace)
            if (const QString wait = trace->tick(); !wait.isEmpty())
                start.steps += QStringLiteral("\n      %1 s %2").arg(ms / 1000.0, 6, 'f', 1).arg(wait);
        // Where the window's thread waited: each wait over 100 ms, after the step shown then.
        if (ms - lastTick > 100)
            start.steps +=
                QStringLiteral("\n      %1 s waited %2 ms").arg(ms / 1000.0, 6, 'f', 1).arg(ms - lastTick);
        lastTick = ms;
        if (label->text() != shown && !label->text().startsWith(QStringLiteral("Loading"))) {
            shown = label->text();
            start.steps += QStringLiteral("\n      %1 s %2").arg(ms / 1000.0, 6, 'f', 1).arg(shown);
        }
    });
    resetMemoryToIdle();
    g_boxShownAt = -1;
    g_clock.start();
    watch.start();
    splash->start();
    frmLogin* login = splash->loginWindow();
    QApplication::processEvents();
    if (login)
        login->repaint();
    start.ms = g_clock.nsecsElapsed() / 1e6;
    start.stallMs = watch.stop();
    if (trace)
        start.steps +=
            QStringLiteral("\n      waits over 100 ms: %1; in them on a processor %2 ms, runnable and "
                           "not run %3 ms, asleep %4 ms")
                .arg(trace->longWaits())
                .arg(trace->onCpuMs(), 0, 'f', 0)
                .arg(trace->runnableMs(), 0, 'f', 0)
                .arg(trace->asleepMs(), 0, 'f', 0);
    trace.reset();
    start.peakMb = statusMegabytes("VmHWM:");
    if (g_boxShownAt >= 0)
        start.steps +=
            QStringLiteral("\n      %1 s the information box shown").arg(g_boxShownAt / 1000, 6, 'f', 1);
    if (!login || !QFile::exists(dataFilePath()) || QFile::exists(replacementFilePath())) {
        std::fprintf(stderr, "the take-over failed\n");
        std::exit(1);
    }
    login->frmLoginEnd = false;
    delete login;
    dbConn->close();
    return start;
}

struct Files {
    QString office;        // the office's data file, with the install's key
    QString builtInMaster; // the replacement as it comes, with the built-in key
    QString installKeyed;  // the same with the install's key
    QString floorCopy;
    QString home; // where the office's data file is moved aside
};

// The program folder as the office leaves it with a replacement dropped in.
void placeReplacement(const Files& files, const QString& replacement) {
    for (const QString& moved : QDir(files.home).entryList({QStringLiteral("*.KVB")}, QDir::Files))
        QFile::remove(QDir(files.home).filePath(moved));
    QFile::remove(newMarkerPath());
    copyFlushed(files.office, dataFilePath());
    copyFlushed(replacement, replacementFilePath());
}

// The raw work on the same file: a copy, its key changed when the replacement has the
// built-in key, flushed to disk; with `integrityCheck` SQLite's check of the copy first.
double floorMs(const Files& files, const QString& source, bool rekey, bool integrityCheck) {
    QFile::remove(files.floorCopy);
    resetMemoryToIdle();
    const QByteArray installKey = DataFileKey::configured(supportFolder());
    const double ms = milliseconds([&] {
        QFile::copy(source, files.floorCopy);
        Database db;
        db.open(files.floorCopy, rekey ? DataFileKey::builtIn() : installKey);
        if (integrityCheck)
            db.query(QStringLiteral("PRAGMA integrity_check"));
        if (rekey)
            db.rekey(installKey);
        db.close();
        flushFile(files.floorCopy);
    });
    QFile::remove(files.floorCopy);
    return ms;
}

void measureCase(const Files& files, const QString& replacement, bool rekey, const char* what, int runs,
                 const char* load) {
    Rounds takeOver, stalls, floor, checkedFloor;
    double peak = 0, floorPeak = 0;
    QString steps;
    for (int run = 0; run < runs; ++run) {
        placeReplacement(files, replacement);
        const Start start = startThroughSplash();
        takeOver.add(start.ms);
        stalls.add(start.stallMs);
        peak = std::max(peak, start.peakMb);
        steps += QStringLiteral("\n    start %1:").arg(run + 1) + start.steps;
        if (g_trace)
            continue;
        floor.add(floorMs(files, replacement, rekey, false));
        floorPeak = std::max(floorPeak, statusMegabytes("VmHWM:"));
        checkedFloor.add(floorMs(files, replacement, rekey, true));
    }
    std::printf("\n%s; %s (load %s)\n", what, load, qPrintable(loadAverage()));
    std::printf("  start with the take-over (splash shown until the login window is painted): %s\n",
                qPrintable(takeOver.text(0)));
    std::printf("  the window's thread, longest wait:                                          %s\n",
                qPrintable(stalls.text(0)));
    std::printf("  raw floor (copy, %sflush to disk):%s %s\n", rekey ? "SQLCipher rekey, " : "",
                rekey ? "                           " : "                                           ",
                qPrintable(floor.text(0)));
    std::printf("  the same with integrity_check of the copy:                                  %s\n",
                qPrintable(checkedFloor.text(0)));
    std::printf("  median: %.2f times the raw floor, %.2f times the checked floor\n",
                takeOver.median() / floor.median(), takeOver.median() / checkedFloor.median());
    std::printf("  peak memory: start %.0f MB, raw floor %.0f MB\n", peak, floorPeak);
    std::printf("  each start's steps:%s\n", qPrintable(steps));
    std::printf("  the thread left alone 3 s right after: longest gap %.0f ms\n", idleStallMs(3000));
}

// The box read for 5 s: whether the work waits for the answer.
void measureSlowReader(const Files& files, const char* load) {
    g_boxReadMs = 5000;
    placeReplacement(files, files.builtInMaster);
    const Start start = startThroughSplash();
    g_boxReadMs = 0;
    std::printf("\nthe built-in key, the information box answered after 5 s; %s (load %s)\n", load,
                qPrintable(loadAverage()));
    std::printf("  start with the take-over: %.0f ms, the window's longest wait %.0f ms%s\n", start.ms,
                start.stallMs, qPrintable(start.steps));
    std::printf("  the thread left alone 3 s right after: longest gap %.0f ms\n", idleStallMs(3000));
}

void measureAll(const Files& files, int runs, const char* load) {
    if (g_trace) {
        measureCase(files, files.builtInMaster, true, "a replacement with the built-in key, traced", runs,
                    load);
        return;
    }
    measureCase(files, files.builtInMaster, true,
                "a replacement with the built-in key (re-keyed at the start)", runs, load);
    measureCase(files, files.installKeyed, false, "a replacement with the install's key (no re-key)", runs,
                load);
    measureSlowReader(files, load);
}

// A process that does nothing but tick: how long the machine itself keeps a thread waiting.
int idleFloor(int seconds) {
    StallWatch watch;
    ThreadWaitTrace trace;
    QString waits;
    watch.onTick([&](qint64 ms) {
        if (const QString wait = trace.tick(); !wait.isEmpty())
            waits += QStringLiteral("\n  %1 s %2").arg(ms / 1000.0, 6, 'f', 1).arg(wait);
    });
    watch.start();
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double longest = watch.stop();
    std::printf("idle floor, %d s (load %s): longest wait %.0f ms, waits over 100 ms: %d; in them on a "
                "processor %.0f ms, runnable and not run %.0f ms, asleep %.0f ms%s\n",
                seconds, qPrintable(loadAverage()), longest, trace.longWaits(), trace.onCpuMs(),
                trace.runnableMs(), trace.asleepMs(), qPrintable(waits));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    answerBoxes();
    ProgramEnd::setHandler([](int code) { std::fprintf(stderr, "the program was to end (%d)\n", code); });
    QStringList arguments = app.arguments().mid(1);
    int runs = 2;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
        at >= 0 && at + 1 < arguments.size()) {
        runs = std::max(1, arguments.at(at + 1).toInt());
        arguments.remove(at, 2);
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--idle-floor"));
        at >= 0 && at + 1 < arguments.size())
        return idleFloor(std::max(1, arguments.at(at + 1).toInt()));
    g_trace = arguments.removeAll(QStringLiteral("--trace")) > 0;
    const bool quietOnly = arguments.removeAll(QStringLiteral("--quiet")) > 0;
    const bool busyOnly = arguments.removeAll(QStringLiteral("--busy")) > 0;
    const qint64 suppliers = arguments.isEmpty() ? 1000000 : arguments.front().toLongLong();

    BenchDataFile file;
    copyPictures();
    QTemporaryDir work(QDir(QFileInfo(file.path()).absolutePath()).filePath(QStringLiteral("work-XXXXXX")));
    Files files{work.filePath(QStringLiteral("office.dll")), work.filePath(QStringLiteral("builtin.dll")),
                work.filePath(QStringLiteral("installkey.dll")), work.filePath(QStringLiteral("floor.dll")),
                home.path()};
    // The office's own data file: the supplied one, with the install's key.
    dbConn->close();
    copyFlushed(file.path(), files.office);
    DataFileKey::store(supportFolder(), DataFileKey::makeRandom());
    const QByteArray installKey = DataFileKey::configured(supportFolder());
    {
        Database keyed;
        keyed.open(files.office, DataFileKey::builtIn());
        keyed.rekey(installKey);
    }
    flushFile(files.office);
    // The replacement: the filled register as it comes, with the built-in key, and the same
    // with the install's key.
    prepareCachedRegister(file, suppliers, "SUPPLIERLIST_BENCH_CACHE");
    dbConn->close();
    copyFlushed(file.path(), files.builtInMaster);
    copyFlushed(files.builtInMaster, files.installKeyed);
    {
        Database keyed;
        keyed.open(files.installKeyed, DataFileKey::builtIn());
        keyed.rekey(installKey);
    }
    flushFile(files.installKeyed);
    QFile::remove(file.path());

    std::printf("the thread left alone 3 s: longest gap %.0f ms\n", idleStallMs(3000));
    if (!busyOnly)
        measureAll(files, runs, "the machine as it is");
    if (!quietOnly) {
        BusyMachine busy;
        if (!busy.running())
            return 1;
        measureAll(files, runs, qPrintable(BusyMachine::name()));
    }
    return 0;
}
