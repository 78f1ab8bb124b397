// Times a login as the user waits for it: the click on 登录 in the shown login
// window until the main window is shown and painted, its first page listed. The
// password carries the program's own hash cost, and every round starts from the
// connection opened anew (the memory copies load from the file after the click).
// Beside it, in the same round, its raw floor on this thread: the password's
// check, a connection opened with the key, the register's count and the first
// page's rows read by ID. Then the window thread's longest wait while the first
// seconds after login pass (the copies loading). Once on the machine as it is and
// once with every processor kept busy by `stress-ng --cpu 0`, which the benchmark
// starts and stops itself.
//
// QT_QPA_PLATFORM=offscreen login_bench [N]   (default 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.

#include "AfterFirstPaint.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "PasswordHash.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierSearchIndex.h"
#include "frmLogin.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("admin");

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).section(u' ', 0, 2)
                                          : QStringLiteral("?");
}

frmMain* shownMain = nullptr;

// The click until the main window is painted; the window is kept in `shownMain`.
double loginThroughWindow(const BenchDataFile& file) {
    reopenAsAtStart(file);
    frmLogin login(programSession());
    login.loadWindow();
    login.show();
    login.allowLogin();
    QApplication::processEvents();
    control<QLineEdit>(&login, QStringLiteral("txtPassword"))->setText(kPassword);
    const double ms = milliseconds([&] {
        login.cmd_OK_Click();
        QApplication::processEvents();
        if (shownMain)
            shownMain->repaint();
    });
    // The login's record, left to after the first paint, is not part of the wait.
    AfterFirstPaint::runWaiting();
    return shownMain ? ms : -1;
}

// The raw work of the same login: the password's check, the key, the count, the first page.
double loginFloor(const BenchDataFile& file, const QString& storedHash) {
    reopenAsAtStart(file);
    return milliseconds([&] {
        if (!PasswordHash::verify(storedHash, kPassword))
            std::printf("  the floor's password did not match\n");
        Database reader;
        reader.open(file.path(), DataFileKey::builtIn());
        const SqlQuery query = SupplierListFilter{
            SupplierListFilter::Scope::allClasses(),
            SupplierListFilter::AllSuppliers,
            QStringLiteral("Name"),
            {}}.query();
        const qint64 total = SupplierListQuery::count(reader, query);
        const std::vector<qint64> ids =
            SupplierListQuery::pageIds(reader, query, total, SupplierListQuery::page(total, 20, 1));
        qint64 read = 0;
        for (qint64 id : ids)
            reader.forEachRowView(QStringLiteral("SELECT * FROM Supplier WHERE ID = ?"), {id},
                                  [&read](const RowView&) {
                                      ++read;
                                      return true;
                                  });
        if (read != qint64(ids.size()))
            std::printf("  the floor read %lld of %zu rows\n", read, ids.size());
    });
}

// The longest time the window's thread handled no event over `seconds` right after a
// login, while the copies load: a 10 ms timer's widest gap.
double longestStallAfterLogin(double seconds) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 widest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        widest = std::max(widest, now - last);
        last = now;
    });
    ticker.start();
    while (clock.elapsed() < qint64(seconds * 1000))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(widest);
}

void closeMain() {
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    delete shownMain;
    shownMain = nullptr;
}

void measure(const BenchDataFile& file, const QString& storedHash, const char* machine) {
    std::printf("\n%s (load %s)\n", machine, qPrintable(loadAverage()));
    Rounds window, floor, stall;
    // The two forms in turn, so that both meet the same moments of the machine.
    for (int round = 0; round < 5; ++round) {
        window.add(loginThroughWindow(file));
        stall.add(longestStallAfterLogin(3));
        closeMain();
        floor.add(loginFloor(file, storedHash));
    }
    std::printf("  %-34s window %s; floor %s; ratio of medians %.2f\n", "login click -> main window painted",
                qPrintable(window.text()), qPrintable(floor.text()), window.median() / floor.median());
    std::printf("  %-34s %s\n", "window thread's longest stall, 3 s", qPrintable(stall.text(0)));
    std::printf("  load at the end %s\n", qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    answerMessageBoxesWithOk();
    const QList<qint64> sizes = registerSizes(app.arguments().mid(1));
    const qint64 size = app.arguments().size() > 1 ? sizes.front() : 1000000;

    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    // The program's own cost for the password, as an office's is stored.
    PasswordHash::setCost(PasswordHash::interactiveCost());
    const QString storedHash = PasswordHash::hash(kPassword);
    dbConn->execute(QStringLiteral("UPDATE Users SET Password = ? WHERE Name = 'admin'"), {storedHash});
    // As the program does: the list's copy starts loading as the login window waits.
    frmLogin::setWhileWaiting([](const Session& session) { session.copy<SupplierSearchIndex>().prepare(); });
    frmLogin::setMainWindowOpener([](frmLogin* login) {
        shownMain = new frmMain(login->session());
        if (!shownMain->loadWindow(login)) {
            delete shownMain;
            shownMain = nullptr;
            return false;
        }
        shownMain->resize(1024, 700);
        shownMain->show();
        return true;
    });
    std::printf("%lld suppliers\n", size);
    measure(file, storedHash, "the machine as it is");

    QProcess stress;
    stress.start(QStringLiteral("stress-ng"),
                 {QStringLiteral("--cpu"), QStringLiteral("0"), QStringLiteral("--quiet")});
    if (!stress.waitForStarted()) {
        std::printf("\nstress-ng could not be started: %s\n", qPrintable(stress.errorString()));
        return 1;
    }
    // Its workers take a moment to occupy every processor.
    QThread::sleep(3);
    measure(file, storedHash,
            QStringLiteral("every processor kept busy by stress-ng --cpu 0 (%1 workers)")
                .arg(QThread::idealThreadCount())
                .toUtf8()
                .constData());
    stress.terminate();
    stress.waitForFinished();
    return 0;
}
