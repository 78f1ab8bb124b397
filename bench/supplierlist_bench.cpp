// Measures what the user waits for in the main window's supplier list over large
// registers: the quick search by name and by code, the first, middle and last page
// of 1,000 rows and "显示全部" (30,000 rows on one page), each through the shown
// window with its repaint, the first run apart from five repeats (median, least to
// most), beside the best raw form of the same work on a connection of its own to
// the same file: the page's
// rows by ID (the IDs known beforehand, no OFFSET), for a search the memory scan of
// the held names and codes plus the page's rows by ID. The raw SQL of a search
// ("LIKE" with the count) is shown once for comparison. Also the process memory with
// 30,000 rows shown and its peak since the window opened, the draw's memory index loaded;
// each size runs in a process of its own. The two quick searches also at once after
// login, each round on a fresh connection and window, beside the time the list's
// memory index took to be ready.
//
// QT_QPA_PLATFORM=offscreen supplierlist_bench [N ...]   (default 10000 100000 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> filled registers are kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "MainWindowSteps.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "RowsById.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierListView.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"
#include "UserSettings.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr qint64 kPerPage = 1000;
constexpr qint64 kShowAll = 30000;

// The raw forms run on a connection of their own, so that the pages they read
// stay out of the window's page cache.
std::unique_ptr<Database> raw;

// The columns the list reads for its rows, as the window's column layout names them.
QStringList shownColumns(const frmMain& window) {
    const QStringList known = SupplierListQuery::supplierColumns(*dbConn);
    QStringList columns{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Enabled")};
    for (const ListColumnLayout::Column& column :
         control<SupplierListView>(&window, QStringLiteral("lstView"))->columns()) {
        for (const QString& name : known) {
            if (name.compare(column.key, Qt::CaseInsensitive) == 0 && !columns.contains(name))
                columns << name;
        }
    }
    return columns;
}

// The rows of these suppliers (ascending IDs) by ID, the columns the list reads;
// the bytes of text read.
qint64 readRowsById(const QStringList& columns, const qint64* ids, size_t count) {
    qint64 read = 0;
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM Supplier WHERE ");
    // Each value is read as the text a cell shows.
    const auto visit = [&read](const RowView& row) {
        for (int column = 0; column < row.columnCount(); ++column)
            read += row.utf8View(column).second;
    };
    if (count > 0 && ids[count - 1] - ids[0] == qint64(count) - 1) {
        raw->forEachRowView(select + QStringLiteral("ID BETWEEN ? AND ? ORDER BY ID ASC"),
                            {ids[0], ids[count - 1]}, [&visit](const RowView& row) {
                                visit(row);
                                return true;
                            });
    } else {
        forEachRowOfIds(*raw, select + QStringLiteral("ID IN (%1) ORDER BY ID ASC"), ids, count, visit);
    }
    return read;
}

// The raw SQL of a quick search as the list ran it before it held the register:
// the count, then the first page by ID.
double rawSqlSearchMs(const SqlQuery& query) {
    return milliseconds([&] {
        std::swap(dbConn, raw);
        const qint64 total = dbConn
                                 ->query(QStringLiteral("SELECT count(*) AS n ") + query.from() +
                                             QStringLiteral(" WHERE ") + query.where,
                                         query.params)
                                 .integer(0, QStringLiteral("n"));
        SupplierListQuery::readPage(*dbConn, query, total, SupplierListQuery::page(total, kPerPage, 1));
        std::swap(dbConn, raw);
    });
}

// A quick search at once after login, each round on the connection opened anew
// and a new window, so that the memory index has only begun to load; also when
// the index was ready after the window opened.
struct EarlySearch {
    Rounds search;
    Rounds indexReady;
};

EarlySearch searchAfterLogin(const BenchDataFile& file, const QString& caption, const QString& word) {
    EarlySearch times;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        reopenAsAtStart(file);
        QElapsedTimer open;
        open.start();
        frmMain window{programSession()};
        openAndPaint(window);
        times.search.add(shownMs(window, [&] { search(window, caption, word); }));
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
        times.indexReady.add(open.nsecsElapsed() / 1e6);
        programSession().copy<SupplierDrawIndex>().waitUntilReady();
    }
    return times;
}

// One case: what the user waits for through the window, and the best raw form.
struct Case {
    const char* what;
    Rounds window;
    Rounds raw;
    double rawSql = -1; // the raw SQL of a search, once; negative: none
};

void measure(qint64 size) {
    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    dbConn->execute(QStringLiteral("UPDATE Users SET perPageMain = 1000 WHERE Name = 'admin'"));
    const EarlySearch earlyByName =
        searchAfterLogin(file, QStringLiteral("供应商名称"), QStringLiteral("金桥电子"));
    const EarlySearch earlyByCode = searchAfterLogin(file, QStringLiteral("编号"), QStringLiteral("123"));
    reopenAsAtStart(file);
    const double beforeWindow = statusMegabytes("VmRSS:");

    // First the window alone, so that the memory it reports is the program's own.
    QElapsedTimer open;
    open.start();
    frmMain window{programSession()};
    openAndPaint(window);

    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    const qint64 searchReady = open.elapsed();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    const qint64 drawReady = open.elapsed();
    const Rounds repaint = rounds([&] { return shownMs(window, [] {}); });

    const struct {
        const char* what;
        const char* caption;
        const char* column;
        const char* word;
    } searches[] = {{"quick search by name \"金桥电子\"", "供应商名称", "Name", "金桥电子"},
                    {"quick search by code \"123\"", "编号", "Code", "123"}};
    std::vector<Case> cases;
    for (const auto& s : searches) {
        cases.push_back({s.what,
                         rounds([&] {
                             control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear();
                             return shownMs(window, [&] {
                                 search(window, QString::fromUtf8(s.caption), QString::fromUtf8(s.word));
                             });
                         }),
                         {}});
        control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear();
    }
    // All suppliers in ID order, as the index holds them; the raw page reads know their IDs beforehand.
    const std::vector<qint64> all = *programSession().copy<SupplierSearchIndex>().matchingIds({});
    const qint64 lastPage = (qint64(all.size()) + kPerPage - 1) / kPerPage;
    const struct {
        const char* what;
        qint64 page;
    } pages[] = {{"first page (1,000 rows)", 1}, {"middle page", lastPage / 2 + 1}, {"last page", lastPage}};
    for (const auto& p : pages) {
        cases.push_back({p.what,
                         rounds([&] {
                             window.showListAt(p.page == 1 ? 2 : 1);
                             return shownMs(window, [&] { window.showListAt(p.page); });
                         }),
                         {}});
    }
    // The window idle for a moment, as between two commands: what it reads ahead while idle is read.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    cases.push_back({"显示全部 (30,000 rows)",
                     rounds([&] {
                         choosePerPage(window, QStringLiteral("1000"));
                         return shownMs(window, [&] { choosePerPage(window, QString()); });
                     }),
                     {}});
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const double shownRows = statusMegabytes("VmRSS:");
    const double peak = statusMegabytes("VmHWM:");

    choosePerPage(window, QStringLiteral("1000"));
    // The advanced search as its window hands it over, answered from the memory copies,
    // and the same conditions as plain SQL through the window, as the list asked before.
    SupplierSearch byScope;
    byScope.bound = QStringLiteral("电子科技");
    SupplierSearch byName;
    byName.name = QStringLiteral("金桥电子");
    const struct {
        const char* what;
        const SupplierSearch* search;
    } advanced[] = {{"advanced: 经营范围 contains 电子科技", &byScope},
                    {"advanced: 名称 contains 金桥电子", &byName}};
    std::vector<Rounds> advancedBySql;
    // Each round starts from another list, so that none finds the answer of the one before.
    const auto leaveSearch = [&] {
        search(window, QStringLiteral("编号"), QStringLiteral("123"));
        control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->clear();
    };
    for (const auto& a : advanced) {
        cases.push_back({a.what,
                         rounds([&] {
                             leaveSearch();
                             return shownMs(window, [&] { window.showSearchResult(*a.search); });
                         }),
                         {}});
        advancedBySql.push_back(rounds([&] {
            leaveSearch();
            return shownMs(window, [&] {
                window.SQL = SupplierListFilter::Scope::ofAdvancedSearch(a.search->query());
                window.changeModeToSenior();
                window.showListAt(1);
            });
        }));
    }

    // Then the raw forms on a connection of their own.
    raw = std::make_unique<Database>();
    raw->open(file.path(), DataFileKey::builtIn());
    const QStringList columns = shownColumns(window);
    const SupplierListFilter::Scope everyClass = SupplierListFilter::Scope::allClasses();
    for (size_t n = 0; n < std::size(searches); ++n) {
        SupplierSearchIndex::Filter filter;
        filter.column = QString::fromUtf8(searches[n].column);
        filter.word = QString::fromUtf8(searches[n].word);
        cases[n].raw = rounds([&] {
            programSession().copy<SupplierSearchIndex>().matchingIds(
                {}); // the answer of the round before is not reused
            return milliseconds([&] {
                const auto ids = programSession().copy<SupplierSearchIndex>().matchingIds(filter);
                readRowsById(columns, ids->data(), std::min<size_t>(ids->size(), size_t(kPerPage)));
            });
        });
        cases[n].rawSql = rawSqlSearchMs(
            SupplierListFilter{everyClass, SupplierListFilter::AllSuppliers, filter.column, filter.word}
                .query());
    }
    for (size_t n = 0; n < std::size(pages); ++n) {
        const size_t first = size_t((pages[n].page - 1) * kPerPage);
        const size_t count = std::min(all.size() - first, size_t(kPerPage));
        cases[std::size(searches) + n].raw =
            rounds([&] { return milliseconds([&] { readRowsById(columns, &all[first], count); }); });
    }
    const size_t shown = std::min(all.size(), size_t(kShowAll));
    cases[std::size(searches) + std::size(pages)].raw =
        rounds([&] { return milliseconds([&] { readRowsById(columns, all.data(), shown); }); });
    // The advanced searches' raw form: the memory copies' answer and the first page's rows by ID.
    for (size_t n = 0; n < std::size(advanced); ++n) {
        const SupplierSearch::Held held = *advanced[n].search->held();
        cases[std::size(searches) + std::size(pages) + 1 + n].raw = timedRounds([&] {
            const auto ids =
                SupplierSearch::heldIds(held, *dbConn, programSession().copy<SupplierSearchIndex>(),
                                        programSession().copy<SupplierDrawIndex>());
            readRowsById(columns, ids->data(), std::min<size_t>(ids->size(), size_t(kPerPage)));
        });
        const SqlQuery query = advanced[n].search->query();
        cases[std::size(searches) + std::size(pages) + 1 + n].rawSql = rawSqlSearchMs(query);
    }
    raw.reset();

    const struct {
        const char* what;
        const EarlySearch* times;
    } early[] = {{"name", &earlyByName}, {"code", &earlyByCode}};
    for (const auto& e : early) {
        std::printf(
            "  quick search by %s at once after login: %s; list index ready %s after the window opened\n",
            e.what, qPrintable(e.times->search.text()), qPrintable(e.times->indexReady.text(0)));
    }
    std::printf(
        "  list's memory index ready %lld ms, draw's %lld ms after the window opened; they hold %.0f and "
        "%.0f MB\n",
        static_cast<long long>(searchReady), static_cast<long long>(drawReady),
        programSession().copy<SupplierSearchIndex>().memoryBytes() / 1048576.0,
        programSession().copy<SupplierDrawIndex>().memoryBytes() / 1048576.0);
    std::printf("  the window's repaint alone: %s\n", qPrintable(repaint.text()));
    std::printf("  %-34s %-40s %-40s %s\n", "case", "raw: first | repeats (median, least-most)",
                "window: first | repeats", "ratio");
    for (const Case& c : cases) {
        std::printf("  %-34s %-40s %-40s %5.2f\n", c.what, qPrintable(c.raw.text()),
                    qPrintable(c.window.text()), c.window.median() / c.raw.median());
        if (c.rawSql >= 0)
            std::printf("  %-34s raw SQL (LIKE, count and page) %.1f ms, once\n", "", c.rawSql);
    }
    for (size_t n = 0; n < std::size(advanced); ++n)
        std::printf("  %-34s the window asking the database, as before: %s\n", advanced[n].what,
                    qPrintable(advancedBySql[n].text()));
    std::printf("  process memory: %.0f MB before the window, %.0f MB with 30,000 rows shown, peak %.0f MB\n",
                beforeWindow, shownRows, peak);
    userSettings.perPageMain = kPerPage;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    answerMessageBoxesWithOk();
    return measureEachSizeApart(app.arguments().mid(1), measure);
}
