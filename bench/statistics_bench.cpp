// Measures the supplier statistics ("供应商统计(&T)") over large registers: from the
// command to the window shown and painted, and to its report complete, with the
// longest time the window's thread handled no event meanwhile; once at once after
// login, while the copies of the register load, and then with the copies loaded
// (the first run apart from five repeats). Beside the floor in the same run: the
// three counts read alone on a reading connection, and one count grouped by both
// classes for comparison.
//
// QT_QPA_PLATFORM=offscreen statistics_bench [N ...]   (default 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> filled registers are kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "CatalogueWindows.h"
#include "Controls.h"
#include "Database.h"
#include "MachineLoad.h"
#include "MainWindowSteps.h"
#include "ProgramState.h"
#include "SupplierCounts.h"
#include "SupplierDrawIndex.h"
#include "frmMain.h"
#include "frmStat.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

struct Opening {
    double shownMs = 0;
    double reportMs = 0;
    double stallMs = 0;
};

// The command through the main window, as the user gives it.
Opening openOnce(frmMain& window) {
    Opening opening;
    StallWatch stalls;
    QElapsedTimer timer;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto* stat = qobject_cast<frmStat*>(QApplication::activeModalWidget());
        if (!stat || !stat->isVisible())
            return;
        if (opening.shownMs == 0) {
            stat->repaint();
            opening.shownMs = timer.nsecsElapsed() / 1e6;
        }
        if (!control<QTextEdit>(stat, QStringLiteral("RTBox1"))->toPlainText().contains(u"统计时间"))
            return;
        watch.stop();
        stat->repaint();
        opening.reportMs = timer.nsecsElapsed() / 1e6;
        opening.stallMs = stalls.stop();
        stat->reject();
    });
    watch.start(1);
    stalls.start();
    timer.start();
    window.command(frmMain::Command::Stat)->trigger();
    QApplication::processEvents();
    return opening;
}

void measure(qint64 size) {
    QTemporaryDir temp;
    tempPath = temp.path() + QStringLiteral("/");
    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    reopenAsAtStart(file);
    frmMain window{programSession()};
    openAndPaint(window);
    const Opening atLogin = openOnce(window);
    programSession().copy<SupplierDrawIndex>().waitUntilReady();

    Rounds shown;
    Rounds report;
    double stall = 0;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        const Opening opening = openOnce(window);
        shown.add(opening.shownMs);
        report.add(opening.reportMs);
        stall = std::max(stall, opening.stallMs);
    }

    const Rounds threeCounts = timedRounds([] {
        Database reader;
        dbConn->readingOpener()(reader);
        SupplierCounts::read(reader);
    });
    // Grouping by both classes at once, which has no index to read.
    const Rounds grouped = timedRounds([] {
        Database reader;
        dbConn->readingOpener()(reader);
        reader.query(QStringLiteral("SELECT bigClass, smallClass, COUNT(*) FROM Supplier "
                                    "GROUP BY bigClass, smallClass"));
    });

    std::printf("  load average %s\n", qPrintable(loadAverage()));
    std::printf("  at login, copies loading: shown %.0f ms, report %.0f ms, longest stall %.0f ms\n",
                atLogin.shownMs, atLogin.reportMs, atLogin.stallMs);
    std::printf("  %-46s %s\n", "copies loaded: shown, from the command", qPrintable(shown.text()));
    std::printf("  %-46s %s\n", "copies loaded: report complete", qPrintable(report.text()));
    std::printf("  copies loaded: longest stall of the window's thread %.0f ms\n", stall);
    std::printf("  %-46s %s\n", "floor: the three counts on a reading connection",
                qPrintable(threeCounts.text()));
    std::printf("  %-46s %s\n", "one count grouped by both classes", qPrintable(grouped.text()));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    answerMessageBoxesWithOk();
    registerCatalogueWindows();
    const QStringList sizes = app.arguments().mid(1);
    return measureEachSizeApart(sizes.isEmpty() ? QStringList{QStringLiteral("1000000")} : sizes, measure);
}
