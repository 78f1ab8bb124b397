// Times the manual backup as the user waits for it: the click on 马上手动备份数据 in
// the shown backup window until the success box is asked for, and until the window
// has painted again after it. Beside it, in the same round, its raw floor: the same
// data file copied and flushed to disk (cp + sync), both by Qt's copy and an fsync and
// by the system's commands cp and sync, then the copy checked as a restore checks it
// (DataFileGate::admit); the faster copy and the check the floor; and the plain copy
// alone for reference. The backup copies, checks the copy as it is flushed (it
// opens with the key and holds every table and the settings row), renames it into
// place and flushes the folder, adds to the read-me and logs itself.
//
// Each side meets the data file as an office does: once with the file dropped from
// the page cache before each run (read from the disk), once with the whole file in
// the cache (the program has just read it). Every run starts with no dirty page of an
// earlier one left to write. Once on the machine as it is and once with every
// processor kept busy by `stress-ng --cpu 0`, which the benchmark starts and stops
// itself. Every wait of the window's thread over 100 ms during the backups is listed with
// how much of it the thread ran, waited for a processor or was blocked, and its stacks;
// then their count and sums.
//
// QT_QPA_PLATFORM=offscreen backup_bench [suppliers] [--sqlite-checks] [--automatic] [--quiet-only]
//                                        [--repeats R]   (default 1000000, 5 repeats)
//   --automatic   only the automatic backup at login: until it returns, and the window's
//                 thread's longest stall, beside the same floor
//   --quiet-only  only on the machine as it is (a load of the caller's own beside it)
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "AutomaticBackup.h"
#include "BackupEngine.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFile.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "Database.h"
#include "FileDialogs.h"
#include "KeptDescriptor.h"
#include "LongWaits.h"
#include "MachineLoad.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "frmBackupData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// The rounds after the first; fewer on a slow, loaded machine.
int g_repeats = Rounds::kRepeats;

// The data file through the descriptor the program keeps for it: opening and closing
// another one would drop the program's locks on the file.
int dataFileDescriptor() {
    return KeptDescriptor::of(dataFilePath());
}

// Nothing of the data file in the page cache: it is read from the disk.
void forgetDataFile() {
    ::fsync(dataFileDescriptor());
    ::posix_fadvise(dataFileDescriptor(), 0, 0, POSIX_FADV_DONTNEED);
}

// The whole data file in the page cache.
void readDataFileThrough() {
    std::vector<char> block(1 << 20);
    for (off_t at = 0;; at += off_t(block.size())) {
        if (::pread(dataFileDescriptor(), block.data(), block.size(), at) <= 0)
            break;
    }
}

// Flushes a copy of an earlier run and removes it, so that no run writes back another's pages.
void removeCopy(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
    QFile::remove(path);
}

void copyAndSync(const QString& from, const QString& to) {
    QFile::copy(from, to);
    QFile file(to);
    file.open(QIODevice::ReadWrite);
    ::fsync(file.handle());
}

// The check the backup runs on its copy before it names it: the restore's gate.
void admitCopy(const QString& copy) {
    const QString refusal = DataFileGate::refusalOf(copy, appPath + QStringLiteral("Support/"));
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "the floor's copy was refused: %s\n", qPrintable(refusal));
        std::exit(1);
    }
}

// One click on 马上手动备份数据, the target chosen in the file dialog.
struct WindowBackup {
    double toBox = 0;              // the click until the success box is asked for
    double toAnswer = 0;           // ... until the window has painted again after it
    std::array<double, 3> steps{}; // the moments the copy, its check and its renaming begin
    double stall = 0;              // the longest time the window's thread handled no event
};

WindowBackup backUpThroughWindow(frmBackupData& window, LongWaits& waits) {
    WindowBackup result;
    QElapsedTimer clock;
    BackupEngine::setStepHookForTesting(
        [&](BackupEngine::Step step) { result.steps[size_t(step)] = clock.nsecsElapsed() / 1e6; });
    MessageBox::setHandler([&](const MessageBox::Request& request) {
        if (request.title == u"备份数据成功")
            result.toBox = clock.nsecsElapsed() / 1e6;
        else
            std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    StallWatch stalls;
    stalls.onTick([&waits](qint64) { waits.tick(); });
    waits.start();
    stalls.start();
    clock.start();
    control<QPushButton>(&window, QStringLiteral("cmdBack"))->click();
    QApplication::processEvents();
    window.repaint();
    result.toAnswer = clock.nsecsElapsed() / 1e6;
    result.stall = stalls.stop();
    waits.stop();
    BackupEngine::setStepHookForTesting({});
    if (result.toBox == 0) {
        std::fprintf(stderr, "the backup did not succeed\n");
        std::exit(1);
    }
    return result;
}

enum class Cache { Dropped, Warm };

// The system's own commands, as an office copies a file by hand: cp, then sync of the copy.
void copyAndSyncByCommands(const QString& from, const QString& to) {
    QProcess::execute(QStringLiteral("cp"), {from, to});
    QProcess::execute(QStringLiteral("sync"), {to});
}

void measure(frmBackupData& window, const QString& folder, Cache cache, const char* load) {
    const QString data = dataFilePath();
    const QString backup = folder + QStringLiteral("/backup.KVB");
    const QString flushed = folder + QStringLiteral("/flushed.KVB");
    const QString commands = folder + QStringLiteral("/commands.KVB");
    const QString plain = folder + QStringLiteral("/plain.KVB");
    FileDialogs::setHandler([backup](const FileDialogs::Request&) { return backup; });
    const auto prepare = [&] {
        for (const QString& copy : {backup, flushed, commands, plain})
            removeCopy(copy);
        if (cache == Cache::Dropped)
            forgetDataFile();
        else
            readDataFileThrough();
    };

    Rounds toBox, toAnswer, floor, byCommands, plainCopy, stalls, gate;
    LongWaits waits(QStringLiteral("backup"));
    std::array<Rounds, 3> parts; // the copy; its check while it is flushed; rename, read-me and log
    const std::array<std::function<void()>, 3> sides = {
        [&] {
            const WindowBackup run = backUpThroughWindow(window, waits);
            toBox.add(run.toBox);
            toAnswer.add(run.toAnswer);
            stalls.add(run.stall);
            parts[0].add(run.steps[1] - run.steps[0]);
            parts[1].add(run.steps[2] - run.steps[1]);
            parts[2].add(run.toBox - run.steps[2]);
        },
        [&] {
            floor.add(milliseconds([&] { copyAndSync(data, flushed); }));
            gate.add(milliseconds([&] { admitCopy(flushed); }));
        },
        [&] { byCommands.add(milliseconds([&] { copyAndSyncByCommands(data, commands); })); },
    };
    for (int round = 0; round <= g_repeats; ++round) {
        // The sides take turns at going first, so that none always meets the disk after another.
        for (size_t side = 0; side < sides.size(); ++side) {
            prepare();
            sides[(side + size_t(round)) % sides.size()]();
        }
        prepare();
        plainCopy.add(milliseconds([&] { QFile::copy(data, plain); }));
    }
    prepare();
    // The floor is the faster of the two ways to copy and flush, and the restore's check of the copy.
    const double floorMs = std::min(floor.median(), byCommands.median()) + gate.median();
    std::printf("\n%s, the data file %s before each run (load %s)\n", load,
                cache == Cache::Dropped ? "dropped from the page cache" : "wholly in the page cache",
                qPrintable(loadAverage()));
    std::printf("  backup, click to the success box:    %s; %.2f times the floor\n",
                qPrintable(toBox.text(0)), toBox.median() / floorMs);
    std::printf("  backup, click to the window painted: %s; %.2f times the floor\n",
                qPrintable(toAnswer.text(0)), toAnswer.median() / floorMs);
    std::printf("  the window's thread, longest stall:  %s\n", qPrintable(stalls.text(0)));
    std::printf("  floor, copy and fsync (QFile::copy): %s\n", qPrintable(floor.text(0)));
    std::printf("  floor, the commands cp and sync:     %s\n", qPrintable(byCommands.text(0)));
    std::printf("  floor, the restore's check of a copy: %s (DataFileGate::admit)\n",
                qPrintable(gate.text(0)));
    std::printf("  floor, the faster copy + the check:  %.0f ms (medians)\n", floorMs);
    std::printf("  plain copy, not flushed:             %s\n", qPrintable(plainCopy.text(0)));
    std::printf("  the backup's parts: the copy %s; its check while it is flushed %s; "
                "rename, read-me and log %s\n",
                qPrintable(parts[0].text(0)), qPrintable(parts[1].text(0)), qPrintable(parts[2].text(0)));
    std::printf("  %s\n", qPrintable(waits.summary()));
    std::fflush(stdout);
}

// The automatic backup at login, as the main window runs it once it is due: until
// it returns, and the longest stall of the window's thread meanwhile, beside the
// same floor (copy and fsync) in the same rounds.
void measureAutomatic(const QString& folder, Cache cache) {
    const QDir into(folder);
    const auto prepare = [&] {
        for (const QString& copy : into.entryList({QStringLiteral("*.KVB*")}, QDir::Files))
            removeCopy(into.filePath(copy));
        dbConn->execute(QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackupPath = ?, "
                                       "BackupFromDate = '', BackUpMsg = 0"),
                        {folder});
        if (cache == Cache::Dropped)
            forgetDataFile();
        else
            readDataFileThrough();
    };
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    Rounds automatic, stalls, floor, copyFloor, gate;
    LongWaits waits(QStringLiteral("automatic backup"));
    const QString flushed = into.filePath(QStringLiteral("flushed.copy"));
    for (int round = 0; round <= g_repeats; ++round) {
        prepare();
        StallWatch watch;
        watch.onTick([&waits](qint64) { waits.tick(); });
        waits.start();
        watch.start();
        automatic.add(milliseconds([&] { AutomaticBackup::run(programSession()); }));
        stalls.add(watch.stop());
        waits.stop();
        if (into.entryList({QStringLiteral("*].KVB")}, QDir::Files).size() != 1) {
            std::fprintf(stderr, "the automatic backup made no copy\n");
            std::exit(1);
        }
        prepare();
        const double copyMs = milliseconds([&] { copyAndSync(dataFilePath(), flushed); });
        const double gateMs = milliseconds([&] { admitCopy(flushed); });
        copyFloor.add(copyMs);
        gate.add(gateMs);
        floor.add(copyMs + gateMs);
        removeCopy(flushed);
    }
    std::printf("\nautomatic backup, the data file %s before each run (load %s)\n",
                cache == Cache::Dropped ? "dropped from the page cache" : "wholly in the page cache",
                qPrintable(loadAverage()));
    std::printf("  automatic backup until it returns:   %s; %.2f times the floor\n",
                qPrintable(automatic.text(0)), automatic.median() / floor.median());
    std::printf("  the window's thread, longest stall:  %s\n", qPrintable(stalls.text(0)));
    std::printf("  floor, copy and fsync + the check:   %s\n", qPrintable(floor.text(0)));
    std::printf(
        "    of which copy and fsync (QFile::copy) %s; the restore's check (DataFileGate::admit) %s\n",
        qPrintable(copyFloor.text(0)), qPrintable(gate.text(0)));
    std::printf("  %s\n", qPrintable(waits.summary()));
    std::fflush(stdout);
}

void measureBoth(frmBackupData& window, const QString& folder, const char* load) {
    measure(window, folder, Cache::Dropped, load);
    measure(window, folder, Cache::Warm, load);
}

// What SQLite's own checks of the whole copy would add, were the backup to run them.
void reportSqliteChecks(const QString& copy) {
    for (const QString& pragma :
         {QStringLiteral("PRAGMA quick_check"), QStringLiteral("PRAGMA integrity_check")}) {
        const double ms = milliseconds([&] {
            Database reader;
            reader.openForReading(copy, DataFileKey::builtIn());
            reader.query(pragma);
        });
        std::printf("not used by the backup: %s %.0f ms\n", qPrintable(pragma), ms);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList arguments = app.arguments().mid(1);
    const bool sqliteChecks = arguments.removeAll(QStringLiteral("--sqlite-checks")) > 0;
    const bool automaticOnly = arguments.removeAll(QStringLiteral("--automatic")) > 0;
    const bool quietOnly = arguments.removeAll(QStringLiteral("--quiet-only")) > 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--repeats"));
        at >= 0 && at + 1 < arguments.size()) {
        g_repeats = std::max(0, arguments[at + 1].toInt());
        arguments.remove(at, 2);
    }
    const qint64 suppliers = arguments.isEmpty() ? 1000000 : arguments.front().toLongLong();

    BenchDataFile file;
    prepareCachedRegister(file, suppliers, "SUPPLIERLIST_BENCH_CACHE");
    dbConn->close();
    openDataFile(dbConn, 2);

    QTemporaryDir target;
    frmBackupData window(programSession());
    window.show();
    QApplication::processEvents();

    // Unmeasured: the first read of the data file from the disk after it was put in place cost
    // whichever side went first 0.5-0.9 s more, the same for either.
    forgetDataFile();
    copyAndSync(dataFilePath(), target.filePath(QStringLiteral("unmeasured.KVB")));
    removeCopy(target.filePath(QStringLiteral("unmeasured.KVB")));

    if (automaticOnly) {
        std::printf("the thread left alone 3 s: longest gap %.0f ms\n", idleStallMs(3000));
        measureAutomatic(target.path(), Cache::Dropped);
        measureAutomatic(target.path(), Cache::Warm);
        return 0;
    }
    measureBoth(window, target.path(), "the machine as it is");

    if (!quietOnly) {
        BusyMachine busy;
        if (!busy.running())
            return 1;
        measureBoth(window, target.path(), qPrintable(BusyMachine::name()));
    }

    if (sqliteChecks) {
        const QString copy = target.filePath(QStringLiteral("checked.KVB"));
        copyAndSync(dataFilePath(), copy);
        reportSqliteChecks(copy);
    }
    return 0;
}
