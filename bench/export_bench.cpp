// Measures the list exports: 30,000 suppliers with every column filled, out of a
// register of 1,000,000 held in memory as after login, and 100,000 log entries,
// each from the query to the saved workbook; the first export apart from five
// repeats, with the peak memory of each export above the idle process, and how
// long it held the data file's read lock beside the rows' own read (the same rows
// read once by one statement, every value looked at, on a connection of its own
// with the export's page cache, just before the export). Where
// export_floor was built (libxlsxwriter installed), the same rows written by
// libxlsxwriter in its constant-memory mode stand beside each export as the raw floor.
//
// export_bench [register] [exported suppliers] [log entries] [idle MB]   (default 1000000 30000 100000)
// With an idle size the process is filled up to that many MB resident before the
// exports, as a program with more windows and copies open would be: the export's
// rows then get only what that leaves of 400 MB.
// BENCH_BUSY=1 keeps every processor busy while it measures.
// With SUPPLIERLIST_BENCH_CACHE=<folder> the register is copied from the supplier
// list's cached one (filled alike) instead of filled anew.

#include "AppState.h"
#include "BenchRegister.h"
#include "BusyMachine.h"
#include "Database.h"
#include "ListExport.h"
#include "LogListQuery.h"
#include "ProcessMemory.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierSearchIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// The resident memory after handing freed memory back, with the peak counted afresh from it.
double idleMegabytes() {
    resetMemoryToIdle();
    return statusMegabytes("VmRSS:");
}

void fillLog(qint64 entries) {
    Transaction batch(*dbConn);
    dbConn->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO Log (theTime, userName, theType, Event) SELECT "
                       "datetime('2024-01-01 08:00:00', '+' || i || ' minutes'), '张伟', 1 + i % 3, "
                       "'修改供应商：华信纸业有限公司（编号 ' || i || '）' FROM n"),
        {entries});
    batch.commit();
}

bool goOn(qint64, qint64) {
    return true;
}

// The rows' own read: the rows by one statement on a reading connection of their
// own with the export's page cache, every value looked at, in ms.
double ownRead(const QString& sql, const QVariantList& values) {
    Database reader;
    dbConn->readingOpener()(reader);
    reader.limitPageCache(4 * 1024);
    qint64 bytes = 0;
    const double ms = milliseconds([&] {
        reader.forEachRowView(sql, values, [&](const RowView& row) {
            for (int column = 0; column < row.columnCount(); ++column) {
                const ColumnView value = row.column(column);
                bytes += value.storedType() == ColumnView::StoredType::Text ? value.utf8View().second
                                                                            : value.integer() != 0;
            }
            return true;
        });
    });
    return bytes > 0 ? ms : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 registerSize = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 suppliers = argc > 2 ? QByteArray(argv[2]).toLongLong() : 30000;
    const qint64 entries = argc > 3 ? QByteArray(argv[3]).toLongLong() : 100000;

    BenchDataFile data;
    QTemporaryDir temp;
    tempPath = temp.path() + QStringLiteral("/");
    QDir().mkpath(appPath + QStringLiteral("Support/MOD"));
    for (const char* name : {"Supplier", "Log"}) {
        const QString file = QStringLiteral("Support/MOD/%1.xltx").arg(QLatin1String(name));
        QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/%1.xltx").arg(QLatin1String(name)),
                    appPath + file);
    }
    // The supplier list's cached register when SUPPLIERLIST_BENCH_CACHE names its folder.
    prepareCachedRegister(data, registerSize, "SUPPLIERLIST_BENCH_CACHE");
    fillEveryColumn(suppliers);
    fillLog(entries);
    // The register as the program holds it after login.
    reopenAsAtStart(data);
    programSession().copy<SupplierSearchIndex>().prepare();
    programSession().copy<SupplierDrawIndex>().prepare();
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();

    // BENCH_BUSY=1: every processor kept busy by stress-ng while it measures.
    std::optional<BusyMachine> busy;
    if (qEnvironmentVariableIsSet("BENCH_BUSY")) {
        busy.emplace();
        std::printf("%s\n", qPrintable(busy->running() ? BusyMachine::name()
                                                       : QStringLiteral("stress-ng did not start")));
    }

    std::vector<char> ballast;
    if (argc > 4) {
        const double wanted = QByteArray(argv[4]).toDouble();
        ballast.resize(size_t(std::max(0.0, wanted - idleMegabytes()) * 1048576.0));
        std::fill(ballast.begin(), ballast.end(), char(1));
        std::printf("the process filled up to %.0f MB resident\n", idleMegabytes());
    }

    // The first run's idle process and peak, then the highest peak of the repeats above their idle.
    struct Run {
        qint64 written = 0;
        double ms = 0;
        double idle = 0;
        double peak = 0;
        double heldMs = 0;
        double readMs = 0;
        int parts = 0;
    };
    const auto measure = [&](const char* what, int columns, const std::function<Run()>& exportRows,
                             const QString& output) {
        Run last;
        double firstIdle = -1;
        double firstPeak = 0;
        double peakAbove = 0;
        QStringList holds;
        const Rounds times = rounds([&] {
            last = exportRows();
            if (firstIdle < 0) {
                firstIdle = last.idle;
                firstPeak = last.peak;
            } else {
                peakAbove = std::max(peakAbove, last.peak - last.idle);
            }
            if (last.readMs > 0)
                holds << QStringLiteral("%1/%2 (%3 parts)")
                             .arg(last.heldMs, 0, 'f', 0)
                             .arg(last.readMs, 0, 'f', 0)
                             .arg(last.parts);
            return last.ms;
        });
        std::printf(
            "%s: %lld rows, %d columns, %s, %.1f MB workbook; first: idle %.0f MB, peak %.0f MB (%.0f MB "
            "above idle); repeats: at most %.0f MB above their idle\n",
            what, static_cast<long long>(last.written), columns, qPrintable(times.text(0)),
            QFileInfo(output).size() / 1048576.0, firstIdle, firstPeak, firstPeak - firstIdle, peakAbove);
        if (!holds.isEmpty())
            std::printf("  the file held / the rows' own read, ms, each round: %s\n",
                        qPrintable(holds.join(u", ")));
        std::fflush(stdout);
    };
    const auto measureExport = [&](const char* what, const QString& action, const ExportSource& source,
                                   int columns, const QString& readSql, const QVariantList& readValues) {
        measure(
            what, columns,
            [&] {
                Run run;
                run.readMs = ownRead(readSql, readValues);
                run.idle = idleMegabytes();
                run.ms = milliseconds([&] {
                    const ListExport::Result result = ListExport::run(*dbConn, action, source, goOn);
                    run.written = result.written;
                    run.heldMs = result.heldMs;
                    run.parts = result.parts;
                });
                run.peak = statusMegabytes("VmHWM:");
                return run;
            },
            ListExport::outputPath(action));
    };
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/export_floor");
    const auto measureFloor = [&](const char* what, const QString& sql, const QVariantList& values,
                                  int columns) {
        if (!QFileInfo(floor).isExecutable()) {
            std::printf("%s: export_floor was not built (libxlsxwriter is not installed)\n", what);
            return;
        }
        const QString output = tempPath + QStringLiteral("floor.xlsx");
        QStringList arguments{data.path(), output, sql};
        for (const QVariant& value : values)
            arguments << value.toString();
        measure(
            what, columns,
            [&] {
                QProcess process;
                process.start(floor, arguments);
                process.waitForFinished(-1);
                const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
                Run run;
                if (process.exitCode() != 0 || figures.size() != 4) {
                    std::fprintf(stderr, "export_floor failed: %s\n",
                                 process.readAllStandardError().constData());
                    return run;
                }
                run.written = figures.at(0).toLongLong();
                run.ms = figures.at(1).toDouble();
                run.idle = figures.at(2).toDouble();
                run.peak = figures.at(3).toDouble();
                return run;
            },
            output);
    };
    std::printf("register of %lld suppliers held in memory (%.0f + %.0f MB)\n",
                static_cast<long long>(registerSize),
                programSession().copy<SupplierSearchIndex>().memoryBytes() / 1048576.0,
                programSession().copy<SupplierDrawIndex>().memoryBytes() / 1048576.0);
    const QString supplierRows = QStringLiteral("SELECT * FROM Supplier WHERE ID <= ? ORDER BY ID ASC");
    measureExport("suppliers", QStringLiteral("Supplier"),
                  ExportSource::ofSuppliers({SupplierListFilter::Scope::ofAdvancedSearch(
                                                 SqlQuery(QStringLiteral("ID <= ?"), {suppliers})),
                                             SupplierListFilter::AdvancedSearch,
                                             {},
                                             {}}),
                  49, supplierRows, {suppliers});
    measureFloor("suppliers, raw floor", supplierRows, {suppliers}, 49);
    const auto [logRows, logValues] = LogListQuery::oldestFirst(LogQuery{});
    measureExport("log", QStringLiteral("Log"), ExportSource::ofLog(LogQuery{}), 6, logRows, logValues);
    measureFloor("log, raw floor", logRows, logValues, 6);
    return 0;
}
