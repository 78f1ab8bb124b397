// Measures the list exports: 30,000 suppliers with all 49 columns and 100,000
// log entries, each from the query to the saved workbook, with the peak memory
// of the process.
//
// export_bench [suppliers] [log entries]   (default 30000 100000)

#include "AppState.h"
#include "BenchRegister.h"
#include "Database.h"
#include "ListExport.h"
#include "LogExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The peak resident memory of the process so far, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 suppliers = argc > 1 ? QByteArray(argv[1]).toLongLong() : 30000;
    const qint64 entries = argc > 2 ? QByteArray(argv[2]).toLongLong() : 100000;

    BenchDataFile data;
    QTemporaryDir temp;
    tempPath = temp.path() + QStringLiteral("/");
    QDir().mkpath(appPath + QStringLiteral("Support/MOD"));
    for (const char* name : {"Supplier", "Log"}) {
        const QString file = QStringLiteral("Support/MOD/%1.xltx").arg(QLatin1String(name));
        QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/%1.xltx").arg(QLatin1String(name)),
                    appPath + file);
    }
    fillSuppliers(suppliers);
    fillLog(entries);

    qint64 written = 0;
    const double supplierMs = milliseconds([&] {
        written =
            ListExport::run(*dbConn, QStringLiteral("Supplier"),
                            {QStringLiteral("SELECT * FROM Supplier WHERE 1=1 ORDER BY ID ASC"), {}}, goOn)
                .written;
    });
    std::printf("suppliers: %lld rows, 49 columns, %.0f ms, %.1f MB workbook, peak memory %.0f MB\n",
                static_cast<long long>(written), supplierMs,
                QFileInfo(ListExport::outputPath(QStringLiteral("Supplier"))).size() / 1048576.0,
                peakMegabytes());

    const double logMs = milliseconds([&] {
        written = ListExport::run(*dbConn, QStringLiteral("Log"), logExportSource(LogQuery{}), goOn).written;
    });
    std::printf("log: %lld rows, 6 columns, %.0f ms, %.1f MB workbook, peak memory %.0f MB\n",
                static_cast<long long>(written), logMs,
                QFileInfo(ListExport::outputPath(QStringLiteral("Log"))).size() / 1048576.0, peakMegabytes());
    return 0;
}
