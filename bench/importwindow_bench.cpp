// Measures the import wizard's 取消 and 完成 over a large register, through the
// shown main window with both memory copies loaded, as the user meets them:
// - 取消 late in an import of [rows] suppliers (at 95 % of the bar): the click until
//   the question is asked, the answer until the wizard is closed (the rollback),
//   and the main window's next page after it;
// - the same import let through, then 完成: the click until the main window has
//   listed its first page and painted, and the longest time the window's thread
//   handled no event from the click until both copies answer again.
// Beside them the floors: the same 10 ms timer's widest gap with the thread left
// alone, and the import's own work (read, check, write, commit) on one thread without
// a window, into a copy of the register made before. Memory: the process's peak during
// the import and after 完成 (resident). Every wait of the window's thread over 100 ms in
// each part is listed with its split and its stacks, and their count and sums.
//
// QT_QPA_PLATFORM=offscreen importwindow_bench [rows] [register]   (default 100000 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.
// The workbook is written by import_bench, which is built beside this program.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "HeapTrim.h"
#include "LongWaits.h"
#include "MachineLoad.h"
#include "MainWindowSteps.h"
#include "MemoryTimeline.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierImport.h"
#include "SupplierSearchIndex.h"
#include "frmInData.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

bool copiesReady() {
    return programSession().copy<SupplierSearchIndex>().readiness().state == Readiness::Ready &&
           programSession().copy<SupplierDrawIndex>().readiness().state == Readiness::Ready;
}

// The wizard on its third step, importing `path` as the user's 下步 starts it.
void importThroughWizard(frmInData& wizard, const QString& path) {
    wizard.show();
    wizard.inFile = path;
    wizard.currStep = 2;
    wizard.cmdNext_Click();
}

// Lists each wait of the window's thread over 100 ms with the import's share done and
// how much of it the thread ran, waited for a processor, or was blocked (a lock, the disk).
// `each` is the benchmark's own work on the beat, if any.
void listLongWaits(StallWatch& watch, LongWaits& traced, QProgressBar* bar, const char* title,
                   std::function<void(qint64)> each = {}) {
    struct Last {
        qint64 ms = 0;
        std::pair<qint64, qint64> schedule;
        const char* title = "";
        qint64 blocked = 0; // in the waits over 30 ms
        int slow = 0;       // those waits
        // The longest wait ending once the bar shows 100 %: the last rows, the transaction's
        // end, the outcome and what the import held let go; and how much of it the thread ran.
        qint64 endWidest = 0;
        qint64 endRan = 0;
        ~Last() {
            std::printf("  %s: in the %d waits over 30 ms the window's thread was blocked %lld ms in all\n",
                        title, slow, static_cast<long long>(blocked));
            std::printf("  %s: at 100 %% the window's thread's longest wait %lld ms (ran %lld ms)\n", title,
                        static_cast<long long>(endWidest), static_cast<long long>(endRan));
        }
    };
    auto last = std::make_shared<Last>();
    last->title = title;
    last->schedule = threadSchedule();
    watch.onTick([last, bar, &traced, each = std::move(each)](qint64 ms) {
        traced.tick();
        const std::pair<qint64, qint64> now = threadSchedule();
        const qint64 gap = ms - last->ms;
        if (gap > 30) {
            const qint64 ran = (now.first - last->schedule.first) / 1000000;
            const qint64 waited = (now.second - last->schedule.second) / 1000000;
            last->blocked += gap - ran - waited;
            ++last->slow;
        }
        if (bar->value() == 100 && gap > last->endWidest) {
            last->endWidest = gap;
            last->endRan = (now.first - last->schedule.first) / 1000000;
        }
        if (gap > 100) {
            const qint64 ran = (now.first - last->schedule.first) / 1000000;
            const qint64 waited = (now.second - last->schedule.second) / 1000000;
            std::printf("  a wait of %lld ms at %d %%: ran %lld ms, waited for a processor %lld ms, blocked "
                        "%lld ms\n",
                        static_cast<long long>(gap), bar->value(), static_cast<long long>(ran),
                        static_cast<long long>(waited), static_cast<long long>(gap - ran - waited));
        }
        last->ms = ms;
        last->schedule = now;
        if (each)
            each(ms);
    });
}

void cancelLate(frmMain& main, const QString& path) {
    frmInData wizard(programSession(), &main);
    auto* bar = control<QProgressBar>(&wizard, QStringLiteral("ProgressBar"));
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    qint64 askedAt = -1;
    MessageBox::setHandler([&](const MessageBox::Request& request) {
        if (request.buttons & QMessageBox::Yes) {
            askedAt = clock.elapsed();
            return QMessageBox::Yes;
        }
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    StallWatch watch;
    LongWaits traced(QStringLiteral("取消"));
    listLongWaits(watch, traced, bar, "取消", [&](qint64) {
        if (clickedAt < 0 && bar->isVisible() && bar->value() >= 95) {
            clickedAt = clock.elapsed();
            wizard.reject(); // the click on 取消
        }
    });
    clock.start();
    traced.start();
    watch.start();
    importThroughWizard(wizard, path);
    const qint64 closedAt = clock.elapsed();
    const double widest = watch.stop();
    traced.stop();
    std::printf("取消 at 95 %%: asked %lld ms after the click, the wizard closed %lld ms after the answer "
                "(%s); the window's thread handled no event for at most %.0f ms over the import\n",
                static_cast<long long>(askedAt - clickedAt), static_cast<long long>(closedAt - askedAt),
                wizard.isVisible() ? "still shown" : "closed", widest);
    // The main window's next page after the rolled-back rows.
    StallWatch after;
    LongWaits afterWaits(QStringLiteral("the next page after 取消"));
    after.onTick([&afterWaits](qint64) { afterWaits.tick(); });
    afterWaits.start();
    after.start();
    const double pageMs = shownMs(main, [&] { main.showListAt(1); });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf(
        "  the main window's next page %.0f ms; longest wait of its thread over the 3 s after %.0f ms\n",
        pageMs, after.stop());
    afterWaits.stop();
    std::printf("  %s\n  %s\n", qPrintable(traced.summary()), qPrintable(afterWaits.summary()));
}

// The import's floor: the same workbook imported into `copy` (the register as the wizard met
// it) by the routine alone, on this thread, with no window and no events.
double importFloorMs(const QString& copy, const QString& path) {
    Database db;
    db.open(copy, DataFileKey::builtIn());
    SupplierImport::Outcome outcome;
    const double ms = milliseconds([&] {
        outcome = SupplierImport::importSuppliers(db, path, {QStringLiteral("admin"), SuperAdministrator});
    });
    if (!outcome.imported)
        std::printf("the floor's import was refused\n");
    return ms;
}

void finish(frmMain& main, const QString& path, const QString& floorCopy, double idleMb) {
    MemoryTimeline timeline;
    frmInData wizard(programSession(), &main);
    QObject::connect(&wizard, &frmInData::suppliersImported, &main, [&main] { main.showAddedSuppliers(); });
    auto* bar = control<QProgressBar>(&wizard, QStringLiteral("ProgressBar"));
    QObject::connect(bar, &QProgressBar::valueChanged, bar,
                     [&timeline](int percent) { timeline.mark("importing", percent); });
    resetMemoryPeakOnly();
    StallWatch during;
    LongWaits duringWaits(QStringLiteral("the import let through"));
    listLongWaits(during, duringWaits, bar, "the import let through");
    timeline.start();
    timeline.mark("importing");
    duringWaits.start();
    during.start();
    QElapsedTimer importClock;
    importClock.start();
    importThroughWizard(wizard, path);
    const double importMs = importClock.nsecsElapsed() / 1e6;
    const double duringWidest = during.stop();
    duringWaits.stop();
    std::printf("  %s\n", qPrintable(duringWaits.summary()));
    const double importPeak = statusMegabytes("VmHWM:");
    timeline.stopAndPrint("the import");
    if (!wizard.importOK) {
        std::printf("the import was refused\n");
        return;
    }
    std::printf("import of %lld suppliers: longest wait of the window's thread %.0f ms; peak memory %.0f MB "
                "(idle before %.0f MB)\n",
                static_cast<long long>(wizard.importCount), duringWidest, importPeak, idleMb);
    const double floorMs = importFloorMs(floorCopy, path);
    QFile::remove(floorCopy);
    std::printf(
        "  the import through the wizard %.0f ms; its floor (the routine alone, one thread, no window) "
        "%.0f ms: %.2f times; load %s\n",
        importMs, floorMs, floorMs > 0 ? importMs / floorMs : 0.0, qPrintable(loadAverage()));
    resetMemoryPeakOnly();
    StallWatch watch;
    LongWaits finishWaits(QStringLiteral("完成"));
    watch.onTick([&finishWaits](qint64) { finishWaits.tick(); });
    QElapsedTimer clock;
    clock.start();
    timeline.start();
    timeline.mark("after 完成");
    finishWaits.start();
    watch.start();
    const double shown = shownMs(main, [&] { wizard.cmdNext_Click(); }); // 完成
    qint64 readyAt = -1;
    while (clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (copiesReady()) {
            readyAt = clock.elapsed();
            break;
        }
    }
    const double widest = watch.stop();
    finishWaits.stop();
    timeline.stopAndPrint("完成 until the copies answer");
    std::printf("完成: the main window listed and painted %.0f ms after the click; both copies answer again "
                "after %lld ms; longest wait of the window's thread meanwhile %.0f ms\n",
                shown, static_cast<long long>(readyAt), widest);
    std::printf("  memory: peak %.0f MB from the click, %.0f MB resident once the copies answer\n",
                statusMegabytes("VmHWM:"), statusMegabytes("VmRSS:"));
    std::printf("  %s\n", qPrintable(finishWaits.summary()));

    // The heap's trim waits for a quiet spell after the last load: the window left to its
    // events until it has run, and what it gave back.
    StallWatch quiet;
    LongWaits quietWaits(QStringLiteral("the quiet spell after 完成"));
    quiet.onTick([&quietWaits](qint64) { quietWaits.tick(); });
    const int trimsBefore = HeapTrim::trimsDone();
    quietWaits.start();
    quiet.start();
    QElapsedTimer quietClock;
    quietClock.start();
    while (quietClock.elapsed() < 4000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double quietWidest = quiet.stop();
    quietWaits.stop();
    const int trimmed = HeapTrim::trimsDone() - trimsBefore;
    HeapTrim::waitUntilDone();
    std::printf("the 4 s after the copies answer: %d trims ran, longest wait of the window's thread %.0f ms; "
                "%.0f MB resident after them\n",
                trimmed, quietWidest, statusMegabytes("VmRSS:"));
    std::printf("  %s\n", qPrintable(quietWaits.summary()));
}

void measure(qint64 rows, qint64 registered) {
    BenchDataFile data;
    prepareCachedRegister(data, registered, "SUPPLIERLIST_BENCH_CACHE");
    const QString bigClass =
        dbConn->query(QStringLiteral("SELECT Name FROM BigClass ORDER BY ID LIMIT 1")).text(0, "Name");
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("filled.xlsx"));
    const QString writer =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("import_bench"));
    if (QProcess::execute(writer, {QStringLiteral("--write"), path, QString::number(rows), bigClass}) != 0)
        qFatal("the workbook was not written");

    frmMain main{programSession()};
    const double idleMb = openWithCopiesLoaded(main);
    std::printf("%lld rows (%.1f MB workbook) into %lld suppliers; load %s; the thread left alone 3 s: "
                "longest gap %.0f ms\n",
                static_cast<long long>(rows), QFileInfo(path).size() / 1048576.0,
                static_cast<long long>(registered), qPrintable(loadAverage()), idleStallMs(3000));
    cancelLate(main, path);
    // The copies follow the rollback before the next import starts.
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    // The register as the import meets it, for the floor's run.
    const QString floorCopy = temp.filePath(QStringLiteral("floor.dll"));
    if (!QFile::copy(dbConn->path(), floorCopy))
        qFatal("the register was not copied for the floor");
    finish(main, path, floorCopy, idleMb);
    std::printf("load at the end %s\n", qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char* argv[]) {
    // For finding where a peak comes from: SQLite's own count of what it holds (its page caches).
    // The program keeps it off (every allocation would take a global lock); set before any use.
    if (qEnvironmentVariableIsSet("IMPORTWINDOW_SQLITE_MEMORY")) {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1);
        sqlite3_initialize();
    }
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments().mid(1);
    measure(arguments.size() > 0 ? arguments[0].toLongLong() : 100000,
            arguments.size() > 1 ? arguments[1].toLongLong() : 1000000);
    return 0;
}
