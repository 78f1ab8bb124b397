// Measures the manual backup of a large data file against a plain copy of the
// same file: the backup copies, flushes, checks the copy (it opens with the key
// and holds every table and the settings row) and renames it into place. Also
// shows what a plain copy costs once flushed to disk, and what SQLite's own
// checks of a whole file would add.
//
// backup_bench [suppliers]   (default 1000000)

#include "AppState.h"
#include "BackupEngine.h"
#include "BenchRegister.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// What the copy's check costs on its own, for each way SQLite can check a file.
double checkMilliseconds(const QString& path, const QString& pragma) {
    return milliseconds([&] {
        Database copy;
        copy.openForReading(path, DataFileKey::builtIn());
        copy.query(pragma);
    });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const int kRuns = 5;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 suppliers = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;

    BenchDataFile data;
    fillSuppliers(suppliers);
    dbConn->close();
    const double megabytes = QFileInfo(dataFilePath()).size() / 1048576.0;
    openDataFile(2);

    QTemporaryDir target;
    const QString plain = target.filePath(QStringLiteral("plain.KVB"));
    const QString backup = target.filePath(QStringLiteral("backup.KVB"));
    // Once unmeasured, so that every measured run reads the file from the cache.
    QFile::copy(dataFilePath(), plain);

    // Each measured a few times in turn; the median evens out the disk's write-back.
    std::vector<double> plainRuns, flushedRuns, backupRuns;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(plain);
        plainRuns.push_back(milliseconds([&] { QFile::copy(dataFilePath(), plain); }));
        const QString flushed = target.filePath(QStringLiteral("flushed.KVB"));
        QFile::remove(flushed);
        flushedRuns.push_back(milliseconds([&] {
            QFile::copy(dataFilePath(), flushed);
            QFile file(flushed);
            file.open(QIODevice::ReadWrite);
            ::fsync(file.handle());
        }));
        backupRuns.push_back(milliseconds([&] { BackupEngine::copyDataFile(*dbConn, backup, false); }));
    }
    const double plainMs = median(plainRuns);
    const double flushedMs = median(flushedRuns);
    const double backupMs = median(backupRuns);
    std::printf("%lld suppliers, data file %.0f MB\n", static_cast<long long>(suppliers), megabytes);
    std::printf("median of %d runs\n", kRuns);
    std::printf("plain copy: %.0f ms\n", plainMs);
    std::printf("plain copy flushed to disk: %.0f ms\n", flushedMs);
    std::printf(
        "backup (copy, flush, check, rename, log): %.0f ms = %.2f x plain copy, %.2f x flushed copy\n",
        backupMs, backupMs / plainMs, backupMs / flushedMs);
    std::printf("checks not used: quick_check %.0f ms, integrity_check %.0f ms\n",
                checkMilliseconds(backup, QStringLiteral("PRAGMA quick_check")),
                checkMilliseconds(backup, QStringLiteral("PRAGMA integrity_check")));
    return 0;
}
