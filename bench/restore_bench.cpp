// Measures 恢复数据 (restoring a backup) over a large register through the shown main
// window: from the command until the restore has reopened the data file, the window
// painting meanwhile, beside the raw floor of the same work in the same run: a copy of
// the backup flushed to disk and SQLite's full integrity check of it. Each the first run apart
// from five repeats (median, least to most), the longest the window's thread went
// without handling a 20 ms timer, and the peak memory of the process.
//
// Every wait of the window's thread over 100 ms, in the restores and with the window idle, is
// listed with how much of it the thread ran, waited for a processor or was blocked, and the
// stacks it was in; then their count and sums.
//
// QT_QPA_PLATFORM=offscreen restore_bench [N] [--repeats R]   (default 1000000, 5 repeats)
// With RESTORE_BENCH_CACHE=<folder> filled registers are kept there and reused (the
// files are those of SUPPLIERLIST_BENCH_CACHE, which may name the same folder).

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataRestore.h"
#include "Database.h"
#include "FileDialogs.h"
#include "LongWaits.h"
#include "MachineLoad.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "RestoreProgress.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr qint64 kCheckCacheKiB = 64 * 1024;

// The restores after the first; fewer on a slow, loaded machine.
int g_repeats = Rounds::kRepeats;

// Flushes a file to disk and drops it from the page cache: an office restores a backup
// that has not been read for a while.
void flushAndForget(const QString& path, bool forget = true) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        if (forget)
            ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

void removeKeptCopies(const QString& home) {
    for (const QString& kept : QDir(home).entryList({QStringLiteral("Kelvaro*")}, QDir::Files))
        QFile::remove(QDir(home).filePath(kept));
}

// The step the restore's progress window shows: the chosen file's check apart.
bool g_checking = false;

// The paints of the progress window's bar while the chosen file is checked: each waits for
// the display server to take the window's last picture, a round trip on a real screen.
struct CheckPaints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += g_checking && event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};
CheckPaints g_checkPaints;

// The longest time the window's thread went without handling a 20 ms timer, over
// the whole restore and while the chosen file is checked, and how many such waits
// passed 100 ms during the check; each wait over 100 ms told to `waits`.
class FreezeWatch {
public:
    explicit FreezeWatch(LongWaits& waits)
        : m_waits(waits) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_waits.start();
        m_timer.start();
    }
    ~FreezeWatch() { m_waits.stop(); }
    double longestMs() const { return std::max(m_longest, (m_clock.nsecsElapsed() - m_last) / 1e6); }
    double longestCheckingMs() const { return m_longestChecking; }
    int checkingOver100() const { return m_checkingOver100; }
    double checkingMs() const { return m_checkingMs; }

private:
    void tick() {
        m_waits.tick();
        const qint64 now = m_clock.nsecsElapsed();
        const double gap = (now - m_last) / 1e6;
        m_longest = std::max(m_longest, gap);
        if (g_checking) {
            m_longestChecking = std::max(m_longestChecking, gap);
            m_checkingOver100 += gap > 100 ? 1 : 0;
            m_checkingMs += gap;
        }
        m_last = now;
    }
    LongWaits& m_waits;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
    double m_longestChecking = 0;
    int m_checkingOver100 = 0;
    double m_checkingMs = 0;
};

void measure(qint64 size) {
    BenchDataFile file;
    prepareCachedRegister(file, size, "RESTORE_BENCH_CACHE");
    QTemporaryDir work;
    const QString backup = work.filePath(QStringLiteral("backup.KVB"));
    const QString floorCopy = work.filePath(QStringLiteral("floor.dll"));
    dbConn->close();
    QFile::copy(file.path(), backup);
    flushAndForget(backup);
    openDataFile(dbConn, 2);
    FileDialogs::setHandler([backup](const FileDialogs::Request&) { return backup; });

    frmMain main{programSession()};
    main.loadWindow(nullptr);
    main.show();
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    QApplication::processEvents();

    // What the machine's load alone makes of the timer: the window idle for 3 s, and for 30 s
    // counted as the check's waits are (how many passed 100 ms), the floor of those figures.
    double idleFreeze = 0;
    double idleLongest = 0;
    int idleOver100 = 0;
    LongWaits idleWaits(QStringLiteral("the window idle")), restoreWaits(QStringLiteral("restore"));
    std::printf("  the window idle for 30 s (load %s)\n", qPrintable(loadAverage()));
    {
        FreezeWatch watch(idleWaits);
        g_checking = true;
        QElapsedTimer idleFor;
        idleFor.start();
        while (idleFor.elapsed() < 30000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (idleFor.elapsed() < 3000)
                idleFreeze = watch.longestMs();
        }
        g_checking = false;
        idleLongest = watch.longestCheckingMs();
        idleOver100 = watch.checkingOver100();
    }

    RestoreProgress::setShownHandlerForTesting([](const QString& text, int) {
        g_checking = text == QStringLiteral("正在检查所选文件...");
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
                bar && window->objectName() == u"RestoreProgress")
                bar->installEventFilter(&g_checkPaints); // installed once however often asked
    });
    Rounds restore, floor;
    double idle = 0, peak = 0, floorPeak = 0, longestFreeze = 0, firstFreeze = 0, checkFreeze = 0;
    int checkOver100 = 0;
    double checkingMs = 0;
    for (int round = 0; round <= g_repeats; ++round) {
        std::printf("  restore %d (load %s)\n", round + 1, qPrintable(loadAverage()));
        flushAndForget(backup);
        resetMemoryToIdle();
        idle = std::max(idle, statusMegabytes("VmRSS:"));
        bool restored = false;
        double freeze = 0;
        restore.add(milliseconds([&] {
            FreezeWatch watch(restoreWaits);
            restored = restoreDataFile(&main, main.session(), QString());
            freeze = watch.longestMs();
            checkFreeze = std::max(checkFreeze, watch.longestCheckingMs());
            checkOver100 += watch.checkingOver100();
            checkingMs += watch.checkingMs();
        }));
        g_checking = false;
        peak = std::max(peak, statusMegabytes("VmHWM:"));
        if (!restored) {
            std::fprintf(stderr, "the restore failed\n");
            std::exit(1);
        }
        if (round == 0)
            firstFreeze = freeze;
        else
            longestFreeze = std::max(longestFreeze, freeze);
        removeKeptCopies(QDir::homePath());
        // The window's memory copies follow the restored file before the next measure.
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
        programSession().copy<SupplierDrawIndex>().waitUntilReady();

        flushAndForget(backup);
        resetMemoryToIdle();
        QFile::remove(floorCopy);
        floor.add(milliseconds([&] {
            std::filesystem::copy_file(backup.toStdString(), floorCopy.toStdString());
            flushAndForget(floorCopy, false);
            Database check;
            check.openForReading(floorCopy, DataFileKey::builtIn());
            // The cache the restore's check keeps: each index entry is looked up in its table.
            check.limitPageCache(kCheckCacheKiB);
            check.query(QStringLiteral("PRAGMA integrity_check"));
        }));
        floorPeak = std::max(floorPeak, statusMegabytes("VmHWM:"));
        QFile::remove(floorCopy);
    }
    std::printf("  restore through the main window (command to data file reopened): %s\n",
                qPrintable(restore.text(0)));
    std::printf("  raw floor (copy of the backup flushed to disk, integrity_check): %s\n",
                qPrintable(floor.text(0)));
    std::printf("  median: restore = %.2f x the raw floor\n", restore.median() / floor.median());
    std::printf("  longest the window went without a 20 ms timer: first %.0f ms, repeats at most %.0f ms "
                "(the window idle for 3 s: %.0f ms)\n",
                firstFreeze, longestFreeze, idleFreeze);
    std::printf(
        "  while the chosen file was checked: longest wait %.0f ms, %d waits over 100 ms in %d restores\n",
        checkFreeze, checkOver100, g_repeats + 1);
    std::printf("  the window idle for 30 s: longest wait %.0f ms, %d waits over 100 ms\n", idleLongest,
                idleOver100);
    std::printf("  the progress bar painted %d times in %.0f s of checks (%.1f a second)\n",
                g_checkPaints.count, checkingMs / 1000,
                checkingMs > 0 ? g_checkPaints.count * 1000 / checkingMs : 0.0);
    std::printf("  %s\n  %s\n", qPrintable(restoreWaits.summary()), qPrintable(idleWaits.summary()));
    std::printf("  peak memory: restore %.0f MB (idle before it %.0f MB), raw floor %.0f MB\n", peak, idle,
                floorPeak);
    const auto checkMs = [&](const QString& pragma) {
        return milliseconds([&] {
            Database check;
            check.openForReading(backup, DataFileKey::builtIn());
            check.query(pragma);
        });
    };
    std::printf(
        "  checks of the backup alone: quick_check %.0f ms, integrity_check %.0f ms (run by the restore)\n",
        checkMs(QStringLiteral("PRAGMA quick_check")), checkMs(QStringLiteral("PRAGMA integrity_check")));
}

} // namespace

int main(int argc, char* argv[]) {
    // The restore keeps the present data in the home folder: a folder of the run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    MessageBox::setHandler([](const MessageBox::Request& request) {
        // The restore's question is answered Yes; every other box is told on stderr.
        if (request.buttons & QMessageBox::Yes)
            return QMessageBox::Yes;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    QStringList sizes = app.arguments().mid(1);
    if (const qsizetype at = sizes.indexOf(QStringLiteral("--repeats")); at >= 0 && at + 1 < sizes.size()) {
        g_repeats = std::max(0, sizes[at + 1].toInt());
        sizes.remove(at, 2);
    }
    return measureEachSizeApart(sizes.isEmpty() ? QStringList{QStringLiteral("1000000")} : sizes, measure);
}
