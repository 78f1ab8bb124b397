// Times a login as the user waits for it: the click on 登录 in the shown login
// window until the main window is shown and painted, its first page listed. The
// password carries the program's own hash cost, and every round starts from the
// connection opened anew (the memory copies load from the file after the click).
// Beside it, in the same round, its raw floor on this thread: the password's
// check, a connection opened with the key, the register's count and the first
// page's rows read by ID. Then a save made at once after the login, while the
// copies load, beside the same save with nothing loading; the window thread's
// longest wait while the 30 s after login pass (the copies loading, the login's
// record written on its own thread), and when the record's outcome was in, from
// the click; beside them the same seconds with the copies loaded and the main
// window closed: what the machine alone makes an idle thread wait. Once on the
// machine as it is and once with every processor kept busy by `stress-ng --cpu 0`,
// which the benchmark starts and stops itself.
//
// QT_QPA_PLATFORM=offscreen login_bench [N] [--quiet-only | --busy-only] [--slow-events]
// (N by default 1000000). --slow-events lists what held the window's thread up.
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.

#include "AppError.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "HeapTrim.h"
#include "LoginRecord.h"
#include "MachineLoad.h"
#include "PasswordHash.h"
#include "ProcessMemory.h"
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
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("admin");
// How long the window's thread is watched after the login: the copies load for
// longer than the first seconds on a busy machine.
constexpr double kWatchSeconds = 30;

void printStack(int) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDOUT_FILENO);
    const char end[] = "    --\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, end, sizeof end - 1);
}

// With --slow-events, every event the window's thread handles for longer than
// 20 ms in the seconds after a login is listed: its receiver, its type, and how
// much of it the thread ran, waited for a processor or was blocked; one taking
// over 100 ms has its stack printed every 100 ms.
class SlowEventApplication : public QApplication {
public:
    using QApplication::QApplication;
    ~SlowEventApplication() override {
        m_stop = true;
        if (m_watchdog.joinable())
            m_watchdog.join();
    }
    bool watching = false;
    QElapsedTimer sinceLogin;

    void startWatchdog() {
        void* frames[4];
        backtrace(frames, 4); // loads what backtrace needs before a signal does
        std::signal(SIGUSR2, printStack);
        m_windowThread = pthread_self();
        m_clock.start();
        m_watchdog = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const qint64 started = m_lastTick;
                if (started >= 0 && m_clock.elapsed() - started >= m_nextSample) {
                    m_nextSample += 100;
                    pthread_kill(m_windowThread, SIGUSR2);
                }
            }
        });
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!watching || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const QByteArray receiverClass = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const auto before = threadSchedule();
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 ms = clock.elapsed();
        if (ms >= 20) {
            const auto after = threadSchedule();
            const double ran = (after.first - before.first) / 1e6;
            const double queued = (after.second - before.second) / 1e6;
            std::printf("    at %5lld ms: %4lld ms in %s \"%s\", event %d (ran %.0f, waited for a processor "
                        "%.0f, blocked %.0f ms)\n",
                        sinceLogin.elapsed() - ms, ms, receiverClass.constData(), qPrintable(name), int(type),
                        ran, queued, ms - ran - queued);
        }
        return handled;
    }

    // The ticker's tick: a gap over 50 ms since the last one is listed with how
    // much of it the thread ran, waited for a processor or was blocked.
    void tick() {
        const qint64 now = m_clock.elapsed();
        const auto schedule = threadSchedule();
        if (m_lastTick >= 0 && now - m_lastTick > 50)
            std::printf("    gap of %lld ms at %lld ms (ran %.0f, waited for a processor %.0f ms)\n",
                        now - m_lastTick, sinceLogin.elapsed(), (schedule.first - m_lastSchedule.first) / 1e6,
                        (schedule.second - m_lastSchedule.second) / 1e6);
        m_lastSchedule = schedule;
        m_nextSample = 100;
        m_lastTick = now;
    }
    void stopTicks() { m_lastTick = -1; }

private:
    std::pair<qint64, qint64> m_lastSchedule;
    int m_depth = 0;
    QElapsedTimer m_clock;
    std::thread m_watchdog;
    pthread_t m_windowThread{};
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_lastTick{-1};
    std::atomic<qint64> m_nextSample{100};
};
SlowEventApplication* slowEvents = nullptr;

frmMain* shownMain = nullptr;
// From the click: the login's record is written on a thread of its own after the first paint.
QElapsedTimer sinceClick;
int recordsBefore = 0;

// The click until the main window is painted; the window is kept in `shownMain`.
double loginThroughWindow(const BenchDataFile& file) {
    reopenAsAtStart(file);
    frmLogin login(programSession());
    login.loadWindow();
    login.show();
    login.allowLogin();
    QApplication::processEvents();
    control<QLineEdit>(&login, QStringLiteral("txtPassword"))->setText(kPassword);
    if (slowEvents)
        slowEvents->sinceLogin.start();
    recordsBefore = LoginRecord::handedOver();
    sinceClick.start();
    const double ms = milliseconds([&] {
        login.cmd_OK_Click();
        QApplication::processEvents();
        if (shownMain)
            shownMain->repaint();
    });
    // The login's record, left to after the first paint, is not part of the wait:
    // it runs as in the program, in the seconds watched below.
    return shownMain ? ms : -1;
}

// A user's save on the window's thread: one supplier's memo changed and committed.
// -1 when it failed (the in-use message), which must never happen.
double timedSave(int round) {
    double ms = -1;
    try {
        ms = milliseconds([&] {
            dbConn->execute(QStringLiteral("UPDATE Supplier SET Memo = ? WHERE ID = 1"),
                            {QStringLiteral("保存 %1").arg(round)});
        });
    } catch (const AppError& error) {
        std::printf("  the save failed: %s\n", qPrintable(error.description()));
    }
    return ms;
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

// The longest time the window's thread handled no event over `seconds`: a 10 ms
// timer's widest gap. `recordMs` is given the ms from the click until the login's
// record had handed its outcome over, as seen at a tick (-1: not within the watch).
double longestStall(double seconds, double* recordMs = nullptr) {
    StallWatch watch;
    if (recordMs)
        *recordMs = -1;
    watch.onTick([recordMs](qint64) {
        if (slowEvents)
            slowEvents->tick();
        if (recordMs && *recordMs < 0 && LoginRecord::handedOver() > recordsBefore)
            *recordMs = double(sinceClick.elapsed());
    });
    watch.start();
    if (slowEvents)
        slowEvents->watching = true;
    while (watch.elapsedMs() < qint64(seconds * 1000))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double widest = watch.stop();
    if (slowEvents) {
        slowEvents->watching = false;
        slowEvents->stopTicks();
    }
    return widest;
}

// Closes the main window once both copies are loaded; gives the process's
// resident memory then, in MB, their loads' freed memory handed back.
double closeMain() {
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    HeapTrim::waitUntilDone();
    const double resident = statusMegabytes("VmRSS:");
    delete shownMain;
    shownMain = nullptr;
    return resident;
}

void measure(const BenchDataFile& file, const QString& storedHash, const char* machine) {
    std::printf("\n%s (load %s)\n", machine, qPrintable(loadAverage()));
    Rounds window, floor, save, saveFloor, stall, idleStall, resident, record;
    // The two forms in turn, so that both meet the same moments of the machine.
    for (int round = 0; round < 3; ++round) {
        window.add(loginThroughWindow(file));
        // At once, while the copies load and hold the file in their reads.
        save.add(timedSave(round));
        double recordMs = -1;
        stall.add(longestStall(kWatchSeconds, &recordMs));
        record.add(recordMs);
        resident.add(closeMain());
        // The save's floor: the same save with nothing loading.
        saveFloor.add(timedSave(round));
        // The stall's floor: the same seconds with nothing of the program's to do.
        idleStall.add(longestStall(kWatchSeconds));
        floor.add(loginFloor(file, storedHash));
    }
    std::printf("  %-34s window %s; floor %s; ratio of medians %.2f\n", "login click -> main window painted",
                qPrintable(window.text()), qPrintable(floor.text()), window.median() / floor.median());
    std::printf("  %-34s at once %s; nothing loading %s; ratio of medians %.2f\n", "a save after login",
                qPrintable(save.text()), qPrintable(saveFloor.text()), save.median() / saveFloor.median());
    std::printf("  %-34s %s\n", "window thread's longest stall, 30 s", qPrintable(stall.text(0)));
    std::printf("  %-34s %s\n", "the same with nothing to do", qPrintable(idleStall.text(0)));
    std::printf("  %-34s %s after the click\n", "the login's record in", qPrintable(record.text(0)));
    std::printf("  %-34s first %.0f | %.0f (%.0f-%.0f) MB; the process's peak %.0f MB\n",
                "resident, both copies loaded", resident.first(), resident.median(), resident.least(),
                resident.most(), statusMegabytes("VmHWM:"));
    std::printf("  load at the end %s\n", qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char* argv[]) {
    SlowEventApplication app(argc, argv);
    setUpApplication(app);
    QStringList arguments = app.arguments();
    if (arguments.removeAll(QStringLiteral("--slow-events")) > 0)
        slowEvents = &app;
    if (slowEvents)
        slowEvents->startWatchdog();
    const bool busyOnly = arguments.removeAll(QStringLiteral("--busy-only")) > 0;
    const bool quietOnly = arguments.removeAll(QStringLiteral("--quiet-only")) > 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    answerMessageBoxesWithOk();
    const QList<qint64> sizes = registerSizes(arguments.mid(1));
    const qint64 size = arguments.size() > 1 ? sizes.front() : 1000000;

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
    if (!busyOnly)
        measure(file, storedHash, "the machine as it is");

    if (quietOnly)
        return 0;
    BusyMachine busy;
    if (!busy.running())
        return 1;
    measure(file, storedHash, qPrintable(BusyMachine::name()));
    return 0;
}
