// The memory of a session that exports 30,000 fully filled suppliers out of a
// register of 1,000,000, as a user meets it: the main window shown after login,
// a quick search at once (its copies of the register still loading), "显示全部"
// once they are ready, then the export of the 30,000 suppliers through the export
// window. The process's resident memory after each step, the peak of each step
// and of the whole session; nothing handed back by hand, as the program runs.
//
// QT_QPA_PLATFORM=offscreen exportsession_bench [register] [exported suppliers] [distinct]
// (default 1000000 30000). With "distinct" each exported supplier's long texts are
// its own instead of the same for all.
// BENCH_BUSY=1 keeps every processor busy while it measures.
// With SUPPLIERLIST_BENCH_CACHE=<folder> the register is copied from the supplier
// list's cached one (filled alike) instead of filled anew.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "BusyMachine.h"
#include "Controls.h"
#include "Database.h"
#include "Desktop.h"
#include "ExportWindows.h"
#include "MessageBox.h"
#include "ProcessMemory.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"
#include "frmOutData.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// A desktop that opens nothing: the finished workbook stays where it was saved.
class NoDesktop : public Desktop {
public:
    bool openUrl(const QUrl&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// The peak of the whole session, kept across the steps whose own peak is measured.
double sessionPeak = 0;

void step(const char* what, const std::function<void()>& action) {
    resetMemoryPeakOnly();
    const double ms = milliseconds(action);
    const double peak = statusMegabytes("VmHWM:");
    sessionPeak = std::max(sessionPeak, peak);
    std::printf("  %-52s %7.0f ms; resident %4.0f MB, peak %4.0f MB\n", what, ms, statusMegabytes("VmRSS:"),
                peak);
}

void search(frmMain& window, const QString& word) {
    for (QAction* item : control<QToolButton>(&window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
        if (item->text() == u"供应商名称")
            item->trigger();
    }
    control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->setText(word);
    control<QPushButton>(&window, QStringLiteral("cmdSearch"))->click();
    QApplication::processEvents();
    window.repaint();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    answerMessageBoxesWithOk();
    NoDesktop desktop;
    Desktop::setInstance(&desktop);
    registerExportWindows();
    const qint64 registerSize = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 suppliers = argc > 2 ? QByteArray(argv[2]).toLongLong() : 30000;

    BenchDataFile data;
    QTemporaryDir temp;
    tempPath = temp.path() + QStringLiteral("/");
    QDir().mkpath(appPath + QStringLiteral("Support/MOD"));
    QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/Supplier.xltx"),
                appPath + QStringLiteral("Support/MOD/Supplier.xltx"));
    prepareCachedRegister(data, registerSize, "SUPPLIERLIST_BENCH_CACHE");
    const bool distinctTexts = argc > 3 && QByteArray(argv[3]) == "distinct";
    fillEveryColumn(suppliers, distinctTexts);

    reopenAsAtStart(data);
    std::printf("session, %lld suppliers exported, %s long texts; resident at login %.0f MB\n",
                static_cast<long long>(suppliers), distinctTexts ? "their own" : "the same",
                statusMegabytes("VmRSS:"));
    frmMain window{programSession()};
    step("main window shown and painted", [&] {
        window.resize(1024, 700);
        window.loadWindow(nullptr);
        window.show();
        QApplication::processEvents();
        window.repaint();
    });
    step("quick search by name at once", [&] { search(window, QStringLiteral("金桥电子")); });
    step("the copies of the register loaded", [] {
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
        programSession().copy<SupplierDrawIndex>().waitUntilReady();
    });
    step("search word cleared", [&] { search(window, QString()); });
    step("\"显示全部\"", [&] {
        choosePerPage(window, QString());
        QApplication::processEvents();
        window.repaint();
    });
    std::printf("  (%s; the copies hold %.0f and %.0f MB)\n", qPrintable(window.statusText(2)),
                programSession().copy<SupplierSearchIndex>().memoryBytes() / 1048576.0,
                programSession().copy<SupplierDrawIndex>().memoryBytes() / 1048576.0);

    // BENCH_BUSY=1: every processor kept busy by stress-ng while it measures.
    std::optional<BusyMachine> busy;
    if (qEnvironmentVariableIsSet("BENCH_BUSY")) {
        busy.emplace();
        std::printf("%s\n", qPrintable(busy->running() ? BusyMachine::name()
                                                       : QStringLiteral("stress-ng did not start")));
    }
    // The list stands on the suppliers filled, as an advanced search would show them.
    window.outSQL = SupplierListFilter{
        SupplierListFilter::Scope::ofAdvancedSearch(SqlQuery(QStringLiteral("ID <= ?"), {suppliers})),
        SupplierListFilter::AdvancedSearch,
        {},
        {}};
    // The window's thread watched by a timer of 10 ms: the longest wait between two of its turns.
    QElapsedTimer sinceTurn;
    double longestStall = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    step("export through the export window", [&] {
        sinceTurn.start();
        watch.start(10);
        QTimer::singleShot(0, [] {
            frmOutData* dialog = frmOutData::instance();
            if (!dialog)
                return;
            control<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
            dialog->reject();
        });
        window.openRegistered(frmMain::Window::OutData);
        watch.stop();
    });
    std::printf(
        "  the window's thread during the export: longest between two turns of a 10 ms timer %.0f ms\n",
        longestStall);
    const QFileInfo workbook(tempPath + QStringLiteral("Supplier.xlsx"));
    std::printf("  workbook %.1f MB; the session's peak %.0f MB\n", workbook.size() / 1048576.0, sessionPeak);
    return 0;
}
