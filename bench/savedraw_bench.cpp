// Measures saving a draw of 99 suppliers as a new project, the way the result
// window stores it, in a data file that already holds 100,000 projects with
// 1,000,000 drawn-supplier rows. The target is 100 ms per save.
//
// savedraw_bench [saves]   (default 20)

#include "AppState.h"
#include "DataFileKey.h"
#include "ProgramState.h"
#include "ProjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kProjects = 100000;
constexpr qint64 kRowsPerProject = 10;
constexpr int kSuppliers = 99;

// Fills the projects, their conditions and drawn suppliers in SQL, which takes seconds instead of minutes.
void fill() {
    // Builds 1,000 suppliers, then the projects, one condition per project keyed by the project's
    // rowid, and 10 P_S rows per project, all in one transaction. The supplier ID (rowid * 7 + i *
    // 13) % 1000 + 1 always lands in 1..1000; for rowid 1 and i 0 it is 8.
    dbConn->executeScript(
        QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO Supplier (Name, bigClass, Enabled) SELECT '供应商' || i, 1, 1 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO Project (prjNo, Name, Address, pbTime, rndTime, userName, P_Field1)"
            " SELECT printf('ZB%08d', i), '办公设备采购项目' || i, '三楼会议室', '2024-03-08 10:00:00',"
            " '2024-03-05 09:30:15', 'admin', '公开招标' FROM n;"
            "INSERT INTO rndCondition (ID, SQL, TXT)"
            " SELECT rowid, 'SELECT * FROM Supplier WHERE Enabled = 1', '大类：办公用品' FROM Project;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2 - 1)"
            " INSERT INTO P_S (Project, Supplier, rndCondition)"
            " SELECT p.prjNo, (p.rowid * 7 + n.i * 13) % 1000 + 1, p.rowid FROM Project p, n ORDER BY "
            "p.rowid, n.i;"
            "COMMIT;")
            .arg(kProjects)
            .arg(kRowsPerProject));
}

// Returns the table's row count, read from the "n" column of the first row; the name is pasted
// into the SQL as given.
qint64 count(const char* table) {
    return dbConn->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QString::fromLatin1(table))
        .integer(0, QStringLiteral("n"));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // A missing argument gives 20; a non-numeric or non-positive one gives 1.
    const int saves = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/Kelvaro.Dll");
    // The copy is opened instead of the supplied file, so that file is left unchanged;
    // QTemporaryDir removes the copy when folder goes out of scope.
    if (!QFile::copy(QStringLiteral(TENVORA_SUPPLIED_DATA_FILE), data)) {
        std::fprintf(stderr, "cannot copy the supplied data file\n");
        return 1;
    }
    // Any std::exception thrown while opening, filling or saving ends the run with code 1.
    try {
        dbConn->open(data, DataFileKey::builtIn());
        QElapsedTimer timer;
        timer.start();
        fill();
        std::printf("filled %lld projects, %lld P_S rows in %.1f s\n", count("Project"), count("P_S"),
                    double(timer.elapsed()) / 1000.0);

        std::vector<double> times;
        for (int s = 0; s < saves; ++s) {
            ProjectStore::Draft draft;
            // A distinct number per save, such as BENCH-0 and BENCH-1, so each save stores a new
            // project.
            draft.number = QStringLiteral("BENCH-%1").arg(s);
            draft.title = QStringLiteral("性能测试项目");
            draft.place = QStringLiteral("三楼会议室");
            draft.evaluationTime = QDateTime(QDate(2024, 3, 8), QTime(10, 0));
            draft.fields.fill(QStringLiteral("公开招标"));
            draft.conditions.match.bigClass = {true, 1, QStringLiteral("办公用品"), {}};
            for (int i = 0; i < kSuppliers; ++i)
                draft.suppliers << (s * 31 + i * 7) % 1000 + 1;
            // Restarted here so only the save itself is timed, not the building of the draft.
            timer.restart();
            const ProjectStore::Outcome outcome =
                ProjectStore::save(*dbConn, draft, QDateTime::currentDateTime(), QStringLiteral("admin"));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (outcome != ProjectStore::Outcome::Saved) {
                std::fprintf(stderr, "save %d was not stored\n", s);
                return 1;
            }
        }
        // The first save on the fresh connection apart from the others.
        const double first = times.front();
        // Only the times after the first are sorted, so front() still holds the first save.
        std::sort(times.begin() + 1, times.end());
        // With a single save, repeats starts at that save, so min, median and max all report it.
        const auto repeats = times.size() > 1 ? times.begin() + 1 : times.begin();
        // For 20 saves there are 19 repeats and the median is the repeat at index 9; for even
        // counts it takes the upper middle.
        const double median = repeats[(times.end() - repeats) / 2];
        std::printf("%d saves of %d suppliers: first %.1f ms, then min %.1f ms, median %.1f ms, max %.1f ms "
                    "(target 100 ms)\n",
                    saves, kSuppliers, first, *repeats, median, times.back());
        dbConn->close();
        // Exit code 0 when both the first save and the median are within 100 ms, otherwise 3.
        return std::max(first, median) <= 100.0 ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
