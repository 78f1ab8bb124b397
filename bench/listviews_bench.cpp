// Measures the main window's supplier list over a large register where the list,
// small-icon and large-icon views and the founding-date search met the user: "显示全部"
// (30,000 rows on one page) in each view, the first of the session apart; the
// switch between the views and a resize with 30,000 rows shown; the advanced
// search by founding date; the first quick search and clearing the search word.
// Each through the shown window with its repaint, the first run apart from five
// repeats, beside its raw floor in the same run on a connection of its own: the
// shown rows read by ID, for the search the memory copies' answer and the first
// page's rows by ID (and the database's own answer, as the window asked before).
// Also the peak memory, and for the first uses (the first 显示全部 of the session
// and of each view, the first quick search and clearing the word) the window
// thread's longest gap (a 10 ms timer) from the action to 200 ms after it, beside
// that gap with the thread left alone. All of it once on the machine as it is and
// once with every processor kept busy by `stress-ng --cpu 0`, which the benchmark
// starts once the session's copies are loaded and stops at its end.
//
// QT_QPA_PLATFORM=offscreen listviews_bench [N ...]   (default 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> filled registers are kept there and reused.
// LISTVIEWS_AFTER_LOGIN_ROUNDS=<n> measures only the first uses at once after login,
// n rounds; LISTVIEWS_STALL_STACKS=1 writes the window thread's stacks in a first
// use's gap over 100 ms (module+offset, for addr2line).

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ListSearchBar.h"
#include "MachineLoad.h"
#include "MainWindowSteps.h"
#include "ProgramState.h"
#include "RowsById.h"
#include "StallSampler.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>
#include <optional>

namespace {

constexpr size_t kShowAll = 30000;

std::unique_ptr<Database> raw;

// The window thread's stacks while it stands still in a first use (see main()).
std::unique_ptr<StallSampler> sampler;

// The rows of these suppliers by ID, every column, as text; the bytes read.
qint64 readRowsById(const qint64* ids, size_t count) {
    qint64 read = 0;
    forEachRowOfIds(*raw, QStringLiteral("SELECT * FROM Supplier WHERE ID IN (%1) ORDER BY ID ASC"), ids,
                    count, [&read](const RowView& row) {
                        for (int column = 0; column < row.columnCount(); ++column)
                            read += row.utf8View(column).second;
                    });
    return read;
}

void print(const char* what, const Rounds& window, const Rounds* floor) {
    std::printf("  %-44s %-40s %s\n", what, qPrintable(window.text()),
                floor ? qPrintable(floor->text()) : "");
}

// A first use: its time as shownMs gives it, and the window thread's longest gap
// from the action to 200 ms after it (what the action left to later included).
struct FirstUse {
    double ms = 0;
    double stallMs = 0;
};

template <typename Action> FirstUse firstUse(frmMain& window, Action action) {
    StallWatch watch;
    watch.start();
    if (sampler)
        sampler->arm();
    FirstUse use;
    use.ms = shownMs(window, action);
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 200)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    use.stallMs = watch.stop();
    if (sampler) {
        sampler->disarm();
        if (use.stallMs > 100)
            sampler->report(qPrintable(QStringLiteral("a gap of %1 ms").arg(use.stallMs, 0, 'f', 0)));
    }
    return use;
}

void printFirst(const char* what, const FirstUse& use) {
    std::printf("  %-44s first of the session %.1f ms; longest gap %.0f ms\n", what, use.ms, use.stallMs);
}

// The rows per page the login reads for admin.
void setStoredRowsPerPage(qint64 rows) {
    dbConn->execute(QStringLiteral("UPDATE Users SET perPageMain = ? WHERE Name = 'admin'"), {rows});
}

// The first 显示全部 and the first clearing of the search word at once after login,
// the memory copies still loading on their lowered threads: each round on the
// connection opened anew and a new main window, the copies' loads waited for after
// it (the busy machine held still meanwhile: below its workers they take minutes).
void measureAtOnceAfterLogin(const BenchDataFile& file, BusyMachine* load, int count) {
    std::vector<FirstUse> showAll, clearing;
    for (int round = 0; round < count; ++round) {
        for (const bool clear : {false, true}) {
            // The clearing lists 30,000 rows: 显示全部 was chosen in the last session.
            setStoredRowsPerPage(clear ? ListSearchBar::kAllRows : 1000);
            reopenAsAtStart(file);
            {
                frmMain window{programSession()};
                openAndPaint(window);
                if (clear) {
                    search(window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子"));
                    QApplication::processEvents();
                    clearing.push_back(firstUse(
                        window, [&] { control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear(); }));
                } else {
                    showAll.push_back(firstUse(window, [&] { choosePerPage(window, QString()); }));
                }
                if (load)
                    load->pause();
                programSession().copy<SupplierSearchIndex>().waitUntilReady();
                programSession().copy<SupplierDrawIndex>().waitUntilReady();
                if (load)
                    load->resume();
            }
        }
    }
    const auto line = [](const char* what, const std::vector<FirstUse>& uses) {
        std::printf("  %-44s", what);
        for (const FirstUse& use : uses)
            std::printf(" %.0f (gap %.0f)", use.ms, use.stallMs);
        std::printf(" ms\n");
    };
    std::printf("  at once after login, the copies loading: each round's time (longest gap of the window's "
                "thread)\n");
    line("显示全部, details", showAll);
    line("clearing the search word (显示全部 chosen)", clearing);
}

// LISTVIEWS_AFTER_LOGIN_ROUNDS=<n>: only the first uses at once after login, n rounds.
int afterLoginRoundsOnly() {
    return qEnvironmentVariableIntValue("LISTVIEWS_AFTER_LOGIN_ROUNDS");
}

void measureSession(const BenchDataFile& file, bool busy) {
    std::optional<BusyMachine> load;
    if (busy)
        load.emplace();
    std::printf("\n%s (load %s; the thread left alone 3 s: longest gap %.0f ms)\n",
                busy ? qPrintable(BusyMachine::name()) : "the machine as it is", qPrintable(loadAverage()),
                idleStallMs(3000));
    if (afterLoginRoundsOnly() > 0) {
        measureAtOnceAfterLogin(file, load ? &*load : nullptr, afterLoginRoundsOnly());
        std::printf("  load at the end %s\n", qPrintable(loadAverage()));
        return;
    }
    measureAtOnceAfterLogin(file, load ? &*load : nullptr, 3);
    if (load)
        load->pause();
    setStoredRowsPerPage(1000);
    reopenAsAtStart(file);
    frmMain window{programSession()};
    const double idle = openWithCopiesLoaded(window);
    if (load)
        load->resume();

    // The first of the session, then each view.
    const FirstUse firstShowAll = firstUse(window, [&] { choosePerPage(window, QString()); });
    const FirstUse firstSearch =
        firstUse(window, [&] { search(window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子")); });
    const FirstUse firstClear =
        firstUse(window, [&] { control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear(); });
    const struct {
        const char* what;
        int mode;
    } views[] = {{"显示全部, details (30,000 rows)", 3},
                 {"显示全部, list", 2},
                 {"显示全部, small icons", 1},
                 {"显示全部, large icons", 0}};
    std::vector<Rounds> showAll;
    std::vector<double> showAllFirstGap;
    for (const auto& view : views) {
        window.m_Show_Click(view.mode);
        bool first = true;
        showAll.push_back(rounds([&] {
            choosePerPage(window, QStringLiteral("1000"));
            if (!first)
                return shownMs(window, [&] { choosePerPage(window, QString()); });
            first = false;
            const FirstUse use = firstUse(window, [&] { choosePerPage(window, QString()); });
            showAllFirstGap.push_back(use.stallMs);
            return use.ms;
        }));
    }
    // Switching with 30,000 rows shown, and a resize in each of the list views.
    const int switches[][2] = {{3, 2}, {2, 1}, {1, 3}, {3, 1}};
    std::vector<Rounds> switching;
    for (const auto& pair : switches) {
        switching.push_back(rounds([&] {
            window.m_Show_Click(pair[0]);
            QApplication::processEvents();
            return shownMs(window, [&] { window.m_Show_Click(pair[1]); });
        }));
    }
    std::vector<Rounds> resizing;
    for (int mode : {2, 1}) {
        window.m_Show_Click(mode);
        QApplication::processEvents();
        int step = 0;
        resizing.push_back(
            rounds([&] { return shownMs(window, [&] { window.resize(1024 - 40 * (++step % 2), 700); }); }));
    }
    window.m_Show_Click(3);

    // Quick search and clearing the word, repeated.
    const Rounds searching = rounds([&] {
        control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear();
        return shownMs(window,
                       [&] { search(window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子")); });
    });
    const Rounds clearing = rounds([&] {
        search(window, QStringLiteral("供应商名称"), QStringLiteral("金桥电子"));
        return shownMs(window, [&] { control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear(); });
    });
    choosePerPage(window, QStringLiteral("1000"));

    // The founding-date search as its window hands it over.
    SupplierSearch founded;
    founded.foundFrom = QDate(2000, 1, 1);
    founded.foundTo = QDate(2020, 12, 31);
    SupplierSearch foundedEnabled = founded;
    foundedEnabled.state = 1;
    foundedEnabled.bigClass = 7;
    // From a day on, with no end.
    SupplierSearch foundedSince;
    foundedSince.foundFrom = QDate(2000, 1, 1);
    const SupplierSearch* foundingSearches[] = {&founded, &foundedEnabled, &foundedSince};
    const char* foundingNames[] = {"advanced: 成立日期 2000-01-01..2020-12-31",
                                   "  the same, 正常状态, class 7", "advanced: 成立日期 from 2000-01-01"};
    std::vector<Rounds> foundingWindow;
    for (const SupplierSearch* s : foundingSearches) {
        foundingWindow.push_back(rounds([&] {
            search(window, QStringLiteral("编号"), QStringLiteral("123"));
            control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear();
            return shownMs(window, [&] { window.showSearchResult(*s); });
        }));
    }
    const double peak = statusMegabytes("VmHWM:");

    // The raw floors on a connection of their own.
    raw = std::make_unique<Database>();
    raw->open(file.path(), DataFileKey::builtIn());
    const std::vector<qint64> all = *programSession().copy<SupplierSearchIndex>().matchingIds({});
    const size_t shown = std::min(all.size(), kShowAll);
    const qint64* newest = all.data() + all.size() - shown;
    const Rounds showAllFloor = timedRounds([&] { readRowsById(newest, shown); });
    std::vector<Rounds> foundingFloor;
    std::vector<double> foundingSql;
    for (const SupplierSearch* s : foundingSearches) {
        const SupplierSearch::Held held = *s->held();
        foundingFloor.push_back(timedRounds([&] {
            const auto ids =
                SupplierSearch::heldIds(held, *dbConn, programSession().copy<SupplierSearchIndex>(),
                                        programSession().copy<SupplierDrawIndex>());
            readRowsById(ids->data() + ids->size() - std::min<size_t>(ids->size(), 1000),
                         std::min<size_t>(ids->size(), 1000));
        }));
        const SqlQuery query = s->query();
        foundingSql.push_back(milliseconds([&] {
            const qint64 total =
                raw->query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE ") + query.where,
                           query.params)
                    .integer(0, QStringLiteral("n"));
            SupplierListQuery::readPage(*raw, query, total, SupplierListQuery::page(total, 1000, 1));
        }));
    }
    raw.reset();

    std::printf("  %-44s %-40s %s\n", "case", "window: first | repeats (median, least-most)", "raw floor");
    printFirst("显示全部, details, after login", firstShowAll);
    for (size_t i = 0; i < showAll.size(); ++i) {
        print(views[i].what, showAll[i], &showAllFloor);
        std::printf("  %-44s the view's first: longest gap %.0f ms; ratio of medians to the floor %.2f\n", "",
                    showAllFirstGap[i], showAll[i].median() / showAllFloor.median());
    }
    const char* switchNames[] = {"switch details -> list (30,000 rows)", "switch list -> small icons",
                                 "switch small icons -> details", "switch details -> small icons"};
    for (size_t i = 0; i < switching.size(); ++i)
        print(switchNames[i], switching[i], nullptr);
    print("resize, list (30,000 rows)", resizing[0], nullptr);
    print("resize, small icons", resizing[1], nullptr);
    printFirst("quick search 金桥电子, index ready", firstSearch);
    print("quick search 金桥电子, repeated", searching, nullptr);
    printFirst("clearing the search word", firstClear);
    // Clearing the word lists the whole register again, 30,000 rows on the page: the floor of 显示全部.
    print("clearing the search word, repeated", clearing, &showAllFloor);
    std::printf("  %-44s ratio of medians to the floor %.2f\n", "",
                clearing.median() / showAllFloor.median());
    for (size_t i = 0; i < foundingWindow.size(); ++i) {
        print(foundingNames[i], foundingWindow[i], &foundingFloor[i]);
        std::printf("  %-44s the database's own answer (count and first page) %.1f ms, once\n", "",
                    foundingSql[i]);
    }
    std::printf("  memory: idle %.0f MB with the register's copies, peak %.0f MB\n", idle, peak);
    std::printf("  load at the end %s\n", qPrintable(loadAverage()));
}

void measure(qint64 size) {
    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    measureSession(file, false);
    measureSession(file, true);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    answerMessageBoxesWithOk();
    // LISTVIEWS_STALL_STACKS=1: the window thread's stacks in each first use's gap over 100 ms.
    if (qEnvironmentVariableIntValue("LISTVIEWS_STALL_STACKS"))
        sampler = std::make_unique<StallSampler>();
    const QStringList sizes = app.arguments().mid(1);
    return measureEachSizeApart(sizes.isEmpty() ? QStringList{QStringLiteral("1000000")} : sizes, measure);
}
