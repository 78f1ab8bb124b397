// Measures the supplier list over large registers: pages of 1,000 rows (each
// visited for the first time), quick searches by name and by code, and "显示全部"
// (30,000 rows on one page), with the main window's memory. Each case reports
// the raw query (the count and the page query straight from the file, as the list
// ran them before it held the register in memory), the whole time of the list's
// load, and their ratio.
//
// QT_QPA_PLATFORM=offscreen supplierlist_bench [N ...]   (default 10000 100000 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> filled registers are kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "MessageBox.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierSearchIndex.h"
#include "UserSettings.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QToolButton>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The raw queries run on a connection of their own, so that the pages they read
// stay out of the window's memory.
std::unique_ptr<Database> rawConnection;

// The queries the list ran for one page, straight from the file, timed.
double rawQueryMs(const SqlQuery& query, qint64 perPage, qint64 page) {
    std::swap(dbConn, rawConnection);
    const auto restore = qScopeGuard([] { std::swap(dbConn, rawConnection); });
    QElapsedTimer timer;
    timer.start();
    const qint64 total = dbConn
                             ->query(QStringLiteral("SELECT count(*) AS n ") + query.from() +
                                         QStringLiteral(" WHERE ") + query.where,
                                     query.params)
                             .integer(0, QStringLiteral("n"));
    const SupplierListQuery::Page window = SupplierListQuery::page(total, perPage, page);
    SupplierListQuery::readPage(query, total, window);
    return timer.nsecsElapsed() / 1e6;
}

void report(const char* what, double raw, double whole) {
    std::printf("  %-36s raw query %8.1f ms   list load %8.1f ms   ratio %5.2f\n", what, raw, whole,
                raw > 0 ? whole / raw : 0.0);
}

// Memory the process holds, after handing back to the system what the
// measurements' own queries freed.
double residentMegabytes() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A filled register from the cache folder, or filled now (and kept there).
void prepareRegister(const BenchDataFile& file, qint64 size) {
    const QString cacheFolder = qEnvironmentVariable("SUPPLIERLIST_BENCH_CACHE");
    const QString cached = cacheFolder.isEmpty()
                               ? QString()
                               : QDir(cacheFolder).filePath(QStringLiteral("suppliers-%1.dll").arg(size));
    QElapsedTimer timer;
    timer.start();
    if (!cached.isEmpty() && QFile::exists(cached)) {
        dbConn->close();
        QFile::remove(file.path());
        QFile::copy(cached, file.path());
        dbConn->open(file.path(), DataFileKey::builtIn());
        std::printf("%lld suppliers (copied from the cache in %.1f s", static_cast<long long>(size),
                    timer.elapsed() / 1000.0);
    } else {
        fillSuppliers(size);
        std::printf("%lld suppliers (filled in %.1f s", static_cast<long long>(size),
                    timer.elapsed() / 1000.0);
        if (!cached.isEmpty()) {
            QDir().mkpath(cacheFolder);
            dbConn->close();
            QFile::copy(file.path(), cached);
            dbConn->open(file.path(), DataFileKey::builtIn());
        }
    }
    std::printf(", data file %.0f MB)\n", QFileInfo(file.path()).size() / 1048576.0);
}

void search(frmMain& window, const QString& caption, const QString& word) {
    for (QAction* item : control<QToolButton>(&window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
        if (item->text() == caption)
            item->trigger();
    }
    control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->setText(word);
    control<QPushButton>(&window, QStringLiteral("cmdSearch"))->click();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    QList<qint64> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes << arg.toLongLong();
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};

    for (const qint64 size : sizes) {
        BenchDataFile file;
        prepareRegister(file, size);
        dbConn->execute(QStringLiteral("UPDATE Users SET perPageMain = 1000 WHERE Name = 'admin'"));
        rawConnection = std::make_unique<Database>();
        rawConnection->open(file.path(), DataFileKey::builtIn());
        const SqlQuery all;
        const SupplierListFilter::Scope everyClass = SupplierListFilter::Scope::allClasses();
        const SqlQuery byName = SupplierListFilter{everyClass, SupplierListFilter::AllSuppliers,
                                                   QStringLiteral("Name"), QStringLiteral("金桥电子")}
                                    .query();
        const SqlQuery byCode = SupplierListFilter{everyClass, SupplierListFilter::AllSuppliers,
                                                   QStringLiteral("Code"), QStringLiteral("123")}
                                    .query();
        const double beforeWindow = residentMegabytes();

        // The first search right after the window opened, while the register is
        // still being read into memory, and once it has been open for 2 s.
        QElapsedTimer open;
        open.start();
        auto* window = new frmMain;
        window->loadWindow(nullptr);
        report("search right after opening", rawQueryMs(byName, 1000, 1), milliseconds([&] {
                   search(*window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子"));
               }));
        control<QLineEdit>(window, QStringLiteral("txtKeyWord"))->clear();
        double readyAfter = -1;
        while (open.elapsed() < 2000) {
            QApplication::processEvents();
            if (readyAfter < 0 && SupplierSearchIndex::shared().isReady())
                readyAfter = open.elapsed();
            QThread::msleep(5);
        }
        std::printf(
            "  register in memory %s %.0f ms after the window opened (first look after the search above); "
            "it holds %.0f MB\n",
            readyAfter < 0 ? "NOT within" : "within", readyAfter < 0 ? 2000.0 : readyAfter,
            SupplierSearchIndex::shared().memoryBytes() / 1048576.0);

        report("quick search by name \"金桥电子\"", rawQueryMs(byName, 1000, 1), milliseconds([&] {
                   search(*window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子"));
               }));
        report("quick search by code \"123\"", rawQueryMs(byCode, 1000, 1),
               milliseconds([&] { search(*window, QStringLiteral("编号"), QStringLiteral("123")); }));
        control<QLineEdit>(window, QStringLiteral("txtKeyWord"))->clear();

        const qint64 lastPage = (size + 999) / 1000;
        const struct {
            const char* what;
            qint64 page;
        } pages[] = {{"first page (1,000 rows)", 1},
                     {"last page", lastPage},
                     {"middle page, first visit", lastPage / 2 + 1},
                     {"page at a third, first visit", lastPage / 3 + 1},
                     {"page at two thirds, first visit", lastPage * 2 / 3 + 1}};
        for (const auto& page : pages)
            report(page.what, rawQueryMs(all, 1000, page.page),
                   milliseconds([&] { window->showListAt(page.page); }));

        report("显示全部 (30,000 rows)", rawQueryMs(all, 30000, 1), milliseconds([&] {
                   emit control<QComboBox>(window, QStringLiteral("comPerPage"))->activated(0);
               }));
        rawConnection.reset();
        std::printf("  process memory: %.0f MB before the window, %.0f MB with 30,000 rows shown\n",
                    beforeWindow, residentMegabytes());
        delete window;
        userSettings.perPageMain = 1000;
        SupplierSearchIndex alone([] { return dbConn.get(); });
        const double loading = milliseconds([&] { alone.waitUntilReady(); });
        std::printf("  reading the register into memory with nothing else running: %.0f ms, %.0f MB\n",
                    loading, alone.memoryBytes() / 1048576.0);
    }
    return 0;
}
