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
#include "ProgramState.h"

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 suppliers = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;

    BenchDataFile data;
    fillSuppliers(suppliers);
    dbConn->close();
    const double megabytes = QFileInfo(dataFilePath()).size() / 1048576.0;
    openDataFile(dbConn, 2);

    QTemporaryDir target;
    const QString plain = target.filePath(QStringLiteral("plain.KVB"));
    const QString backup = target.filePath(QStringLiteral("backup.KVB"));
    // Once unmeasured, so that every measured run reads the file from the cache.
    QFile::copy(dataFilePath(), plain);

    // Each measured a few times in turn, the first run apart; the median of the
    // repeats evens out the disk's write-back.
    Rounds plainRuns, flushedRuns, backupRuns;
    for (int run = 0; run <= Rounds::kRepeats; ++run) {
        QFile::remove(plain);
        plainRuns.add(milliseconds([&] { QFile::copy(dataFilePath(), plain); }));
        const QString flushed = target.filePath(QStringLiteral("flushed.KVB"));
        QFile::remove(flushed);
        flushedRuns.add(milliseconds([&] {
            QFile::copy(dataFilePath(), flushed);
            QFile file(flushed);
            file.open(QIODevice::ReadWrite);
            ::fsync(file.handle());
        }));
        backupRuns.add(milliseconds([&] { BackupEngine::copyDataFile(*dbConn, backup, false, "admin"); }));
    }
    const double plainMs = plainRuns.median();
    const double flushedMs = flushedRuns.median();
    const double backupMs = backupRuns.median();
    std::printf("%lld suppliers, data file %.0f MB\n", static_cast<long long>(suppliers), megabytes);
    std::printf("plain copy: %s\n", qPrintable(plainRuns.text(0)));
    std::printf("plain copy flushed to disk: %s\n", qPrintable(flushedRuns.text(0)));
    std::printf(
        "backup (copy, flush, check, rename, log): %s; median = %.2f x plain copy, %.2f x flushed copy\n",
        qPrintable(backupRuns.text(0)), backupMs / plainMs, backupMs / flushedMs);
    std::printf("checks not used: quick_check %.0f ms, integrity_check %.0f ms\n",
                checkMilliseconds(backup, QStringLiteral("PRAGMA quick_check")),
                checkMilliseconds(backup, QStringLiteral("PRAGMA integrity_check")));
    return 0;
}
