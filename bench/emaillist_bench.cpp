// Measures the e-mail address list ("生成邮件地址列表(&E)") over large registers,
// all suppliers listed: from the command to the window shown and painted, the
// first run apart from five repeats, beside the raw floors in the same run: the
// names and addresses read on one connection, and read in ID ranges at once as
// the command reads them (without building the lists). Also the memory above the
// program's idle memory at the window's peak, and after the window closed.
//
// QT_QPA_PLATFORM=offscreen emaillist_bench [N ...]   (default 1000000)
// BENCH_BUSY=1 keeps every processor busy while it measures.
// With SUPPLIERLIST_BENCH_CACHE=<folder> filled registers are kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "BusyMachine.h"
#include "CatalogueWindows.h"
#include "Database.h"
#include "HeapTrim.h"
#include "MainWindowSteps.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierEmailAddresses.h"
#include "SupplierListFilter.h"
#include "SupplierSearchIndex.h"
#include "frmEmailAddress.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <future>
#include <optional>

namespace {

struct Opening {
    double shownMs = 0;
    double peakAboveIdle = 0;
    double afterClose = 0;
};

// The command through the main window: the time until the list's window is shown
// and painted, the peak memory meanwhile, and the memory once it closed.
Opening openOnce(frmMain& window, double idle) {
    Opening opening;
    resetMemoryToIdle();
    QElapsedTimer timer;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto* list = qobject_cast<frmEmailAddress*>(QApplication::activeModalWidget());
        if (!list || !list->isVisible())
            return;
        watch.stop();
        list->repaint();
        opening.shownMs = timer.nsecsElapsed() / 1e6;
        opening.peakAboveIdle = statusMegabytes("VmHWM:") - idle;
        list->reject();
    });
    watch.start(1);
    timer.start();
    window.command(frmMain::Command::EmailAddress)->trigger();
    QApplication::processEvents();
    HeapTrim::waitUntilDone();
    opening.afterClose = statusMegabytes("VmRSS:") - idle;
    return opening;
}

// Every name and address of the list's query, read on connections of their own:
// in ID ranges at once when `ranges`, else on one connection; the bytes read.
qint64 rawRead(const SupplierListFilter& filter, int ranges) {
    const SqlQuery query = filter.query();
    const auto span = *idSpan(*dbConn, QStringLiteral("Supplier"));
    const double width = double(span.second - span.first + 1) / ranges;
    std::vector<std::future<qint64>> parts;
    for (int part = 0; part < ranges; ++part) {
        const qint64 from = span.first + qint64(width * part);
        const qint64 to = part == ranges - 1 ? span.second : span.first + qint64(width * (part + 1)) - 1;
        parts.push_back(std::async(std::launch::async, [&query, from, to] {
            Database reader;
            dbConn->readingOpener()(reader);
            reader.limitPageCache(2048);
            qint64 bytes = 0;
            QVariantList params = query.params;
            params << from << to;
            reader.forEachRowView(QStringLiteral("SELECT Name, Email ") + query.from() +
                                      QStringLiteral(" WHERE (") + query.where +
                                      QStringLiteral(") AND ID >= ? AND ID <= ? ORDER BY ID DESC"),
                                  params, [&bytes](const RowView& row) {
                                      bytes += row.utf8View(0).second + row.utf8View(1).second;
                                      return true;
                                  });
            return bytes;
        }));
    }
    qint64 bytes = 0;
    for (auto& part : parts)
        bytes += part.get();
    return bytes;
}

void measure(qint64 size) {
    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    reopenAsAtStart(file);
    frmMain window{programSession()};
    const double idle = openWithCopiesLoaded(window);

    // BENCH_BUSY=1: every processor kept busy by stress-ng while it measures.
    std::optional<BusyMachine> busy;
    if (qEnvironmentVariableIsSet("BENCH_BUSY")) {
        busy.emplace();
        std::printf("%s\n", qPrintable(busy->running() ? BusyMachine::name()
                                                       : QStringLiteral("stress-ng did not start")));
    }

    std::vector<Opening> openings;
    Rounds shown;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        openings.push_back(openOnce(window, idle));
        shown.add(openings.back().shownMs);
    }
    double peak = 0;
    double after = 0;
    for (const Opening& opening : openings) {
        peak = std::max(peak, opening.peakAboveIdle);
        after = std::max(after, opening.afterClose);
    }

    const SupplierListFilter all;
    const Rounds oneConnection = timedRounds([&] { rawRead(all, 1); });
    const Rounds fourRanges = timedRounds([&] { rawRead(all, 4); });
    const Rounds collected =
        timedRounds([&] { SupplierEmailAddresses::collect(dbConn->readingOpener(), all); });
    const SupplierEmailAddresses::Lists lists = SupplierEmailAddresses::collect(dbConn->readingOpener(), all);

    std::printf("  %lld addresses, the list %.0f MB as text (UTF-16)\n",
                static_cast<long long>(lists.count(SupplierEmailAddresses::Lists::Addresses)),
                lists.text(SupplierEmailAddresses::Lists::Addresses).size() * 2 / 1048576.0);
    std::printf("  %-52s %s\n", "window shown and painted, from the command", qPrintable(shown.text()));
    std::printf("  %-52s %s\n", "raw: names and addresses read on one connection",
                qPrintable(oneConnection.text()));
    std::printf("  %-52s %s\n", "raw: the same in 4 ID ranges at once", qPrintable(fourRanges.text()));
    std::printf("  %-52s %s\n", "the lists collected alone (ranges, no window)",
                qPrintable(collected.text()));
    std::printf(
        "  memory: idle %.0f MB; peak while open %.0f MB above idle; %.0f MB above idle after it closed\n",
        idle, peak, after);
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
