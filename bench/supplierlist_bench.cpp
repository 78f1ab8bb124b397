// Measures the supplier list over large registers: the first and last page of
// 1,000 rows, a quick search, and "显示全部" (30,000 rows on one page). Each
// case reports the database time (the count and the page query the list runs)
// and the whole time of the list's load, whose difference is the time spent
// filling the list.
//
// QT_QPA_PLATFORM=offscreen supplierlist_bench [N ...]   (default 10000 100000 1000000)

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "DataFileKey.h"
#include "MessageBox.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <random>

namespace {

// The queries the list runs for one page, timed.
double databaseMs(const SqlQuery& query, qint64 perPage, qint64 page) {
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

void report(const char* what, double database, double whole) {
    std::printf("  %-34s database %8.1f ms   list load %8.1f ms   filling %8.1f ms\n", what, database, whole,
                whole - database);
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
        const QString data = file.path();
        QElapsedTimer filling;
        filling.start();
        fillSuppliers(size);
        std::printf("%lld suppliers (filled in %.1f s, data file %.0f MB)\n", static_cast<long long>(size),
                    filling.elapsed() / 1000.0, QFileInfo(data).size() / 1048576.0);

        dbConn->execute(QStringLiteral("UPDATE Users SET perPageMain = 1000 WHERE Name = 'admin'"));
        frmMain window;
        window.loadWindow(nullptr);
        const SqlQuery all;
        const qint64 lastPage = (size + 999) / 1000;
        report("first page (1,000 rows)", databaseMs(all, 1000, 1),
               milliseconds([&] { window.showListAt(1); }));
        report("last page", databaseMs(all, 1000, lastPage),
               milliseconds([&] { window.showListAt(lastPage); }));
        report("middle page", databaseMs(all, 1000, lastPage / 2 + 1),
               milliseconds([&] { window.showListAt(lastPage / 2 + 1); }));
        const SqlQuery search =
            SupplierListQuery::listQuery(all, 0, QStringLiteral("Name"), QStringLiteral("金桥电子"));
        report("quick search \"金桥电子\"", databaseMs(search, 1000, 1), milliseconds([&] {
                   window.txtKeyWord->setText(QStringLiteral("金桥电子"));
                   window.cmdSearch->click();
               }));
        window.txtKeyWord->clear();
        report("显示全部 (30,000 rows)", databaseMs(all, 30000, 1),
               milliseconds([&] { emit window.comPerPage->activated(0); }));
        userSettings.perPageMain = 1000;
    }
    return 0;
}
