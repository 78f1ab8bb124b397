// Measures the log viewer over large operation logs (eight users over years):
// the quick search, the first, middle and last page of 1,000 rows, "显示全部"
// (30,000 rows on one page, with the process memory and its peak) and the
// filters, each through the shown window with its repaint, beside the best raw
// SQL form of the same work (the count and the page's rows) on a connection of
// its own to the same file. Every case shows its first run apart from the median
// (least to most) of five repeats. Also the first
// search right after the window opened (the log not yet in memory) and a second
// after it opened (as when the user typed a word), how long reading the log into
// memory takes and what it holds. Last, the window opened as the user opens it,
// by the main window's command 日志, until its first page is painted, beside the
// first page read by SQL without the count and the count itself.
//
// QT_QPA_PLATFORM=offscreen log_bench [--opening] [entries ...]   (default 10000 100000 1000000)
//   --opening   only the window's opening, once on the machine as it is and once with every
//               processor kept busy by `stress-ng --cpu 0`, which the benchmark starts and stops

#include "AdminWindows.h"
#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Clock.h"
#include "DataFileKey.h"
#include "Database.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "LogSearchQuery.h"
#include "MachineLoad.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "RecentValues.h"
#include "RowListView.h"
#include "RowsById.h"
#include "SqlQuery.h"
#include "UserSettings.h"
#include "frmLog.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QDateTime kStart(QDate(2023, 1, 1), QTime(8, 0));
constexpr qint64 kSecondsApart = 90;
constexpr qint64 kPerPage = 1000;
constexpr qint64 kShowAll = 30000;

void fill(qint64 entries) {
    Transaction batch(*dbConn);
    dbConn->execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Log (theTime, userName, theType, Event) SELECT "
            "datetime(?, '+' || (i * ?) || ' seconds'), "
            "CASE i % 8 WHEN 0 THEN 'admin' WHEN 1 THEN 'a' WHEN 2 THEN '张伟' WHEN 3 THEN '王芳' "
            "WHEN 4 THEN '李娜' WHEN 5 THEN 'ba' WHEN 6 THEN '刘洋' ELSE '陈静' END, "
            "CASE WHEN i % 50 = 0 THEN 3 WHEN i % 20 = 0 THEN 2 ELSE 1 END, "
            "CASE WHEN i % 50 = 0 THEN '错误位置:历史抽签--读取列表  错误描述:磁盘已满  错误对象:Database  "
            "错误号:13 SQL语句:SELECT * FROM Project WHERE 1=1 ORDER BY rndTime DESC' "
            "WHEN i % 4 = 0 THEN '登录系统' WHEN i % 4 = 1 THEN '退出系统' "
            "ELSE '保存项目『ZB' || i || '』的抽签结果' END FROM n"),
        {entries - 1, kStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), kSecondsApart});
    batch.commit();
}

// The best raw forms run on a connection of their own, so that the pages they read
// stay out of the window's page cache.
std::unique_ptr<Database> raw;

// Reads the rows of these entries, newest first, as the list needs them.
qint64 readRows(const std::vector<qint64>& newestFirst) {
    qint64 read = 0;
    forEachRowOfIds(*raw, QStringLiteral("SELECT * FROM Log WHERE ID IN (%1) ORDER BY ID DESC"),
                    newestFirst.data(), newestFirst.size(), [&read](const RowView&) { ++read; });
    return read;
}

// The first page of a query in raw SQL, the better of its two forms: the count,
// then the newest page; or one pass that reads the matching numbers, then the page
// by number.
Rounds rawListMs(const LogQuery& query) {
    const OwnedQuery sql = LogListQuery::sqlCondition(query);
    const QString from = QStringLiteral(" FROM Log WHERE ") + sql.condition();
    const QVariantList values = sql.values();
    const Rounds countThenPage = timedRounds([&] {
        raw->query(QStringLiteral("SELECT count(*)") + from, values);
        raw->query(QStringLiteral("SELECT *") + from + QStringLiteral(" ORDER BY ID DESC LIMIT 1000"),
                   values);
    });
    const Rounds onePass = timedRounds([&] {
        std::vector<qint64> ids;
        raw->forEachRowView(QStringLiteral("SELECT ID") + from, values, [&ids](const RowView& row) {
            ids.push_back(row.integer(0));
            return true;
        });
        std::vector<qint64> page(ids.rbegin(), ids.rbegin() + std::min<qint64>(qint64(ids.size()), kPerPage));
        readRows(page);
    });
    return countThenPage.median() <= onePass.median() ? countThenPage : onePass;
}

Rounds rawSearchMs(const QString& column, const QString& word) {
    return rawListMs(LogListQuery::listQuery(LogListQuery::AllEntries, column, word, {}, {}));
}

// A page of the whole log (numbers newestId down, without gaps) in raw SQL: the
// count, then the page's rows by number.
Rounds rawPageMs(qint64 newestId, qint64 entries, qint64 page, qint64 perPage = kPerPage) {
    const qint64 newest = newestId - (page - 1) * perPage;
    const qint64 oldest = std::max(newestId - entries + 1, newest - perPage + 1);
    return timedRounds([&] {
        raw->query(QStringLiteral("SELECT count(*) FROM Log"));
        raw->query(QStringLiteral("SELECT * FROM Log WHERE ID BETWEEN ? AND ? ORDER BY ID DESC"),
                   {oldest, newest});
    });
}

// What the user waits for: the action, the events it posted and the window painted again.
template <typename Action> double shownMs(frmLog* window, Action action) {
    return milliseconds([&] {
        action();
        QApplication::processEvents();
        window->repaint();
    });
}

void search(frmLog* window, const QString& column, const QString& word) {
    window->searchTypeItem(column)->trigger();
    window->findChild<QLineEdit*>(QStringLiteral("txtKeyWord"))->setText(word);
    window->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
}

// A search through the window, each round after the box was cleared, so that no
// round finds the answer of the one before.
Rounds windowSearchMs(frmLog* window, const QString& column, const QString& word) {
    const Rounds times = rounds([&] {
        window->findChild<QLineEdit*>(QStringLiteral("txtKeyWord"))->clear();
        return shownMs(window, [&] { search(window, column, word); });
    });
    window->findChild<QLineEdit*>(QStringLiteral("txtKeyWord"))->clear();
    return times;
}

void chooseFilter(frmLog* window, int index) {
    window->findChild<QComboBox*>(QStringLiteral("comSelect"))->setCurrentIndex(index);
    emit window->findChild<QComboBox*>(QStringLiteral("comSelect"))->activated(index);
}

// The same list through the window answered by the database, as before the log was
// held in memory: handed over as an advanced search and shown inside a transaction,
// where the memory copy stands aside; for a keyword search the word is remembered
// too, as the quick search does.
Rounds windowByDatabaseMs(frmLog* window, const LogQuery& query, qint64 page = 1) {
    const Rounds times = rounds([&] {
        chooseFilter(window, LogListQuery::AllEntries);
        window->changeModeToSenior();
        window->SQL = query;
        return shownMs(window, [&] {
            {
                Transaction byTheDatabase(*dbConn);
                window->showListAt(page);
            }
            if (!query.word.isEmpty())
                saveRecentValue(*dbConn, QStringLiteral("searchHistoryLog"), query.word, 20);
        });
    });
    chooseFilter(window, LogListQuery::AllEntries);
    return times;
}

// One case: the raw SQL, the window answered by the database (as before; empty:
// not measured) and the window as it answers now, with the ratio of now to raw
// (medians of the repeats).
void report(const char* what, const Rounds& rawSql, const Rounds& before, const Rounds& now) {
    std::printf("  %-40s raw SQL %s || window by the database %s || window now %s || ratio %5.2f\n", what,
                qPrintable(rawSql.text()), before.empty() ? "-" : qPrintable(before.text()),
                qPrintable(now.text()), rawSql.median() > 0 ? now.median() / rawSql.median() : 0.0);
}

// The log window opened as the user opens it: the main window's command 日志
// (Ctrl+G) until the window is shown and painted with its first page. Then, over
// the 3 s from the command (the log read into memory, the count following from it),
// the window thread's longest gap and when the count was in; and the close.
struct Opening {
    double shownMs = 0;
    double stallMs = 0;
    double countedMs = -1; // -1: not within the 3 s
    double closeMs = 0;
};

Opening openThroughMainWindow(frmMain& main) {
    Opening opening;
    StallWatch stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    main.command(frmMain::Command::Log)->trigger();
    QApplication::processEvents();
    frmLog* window = frmLog::instance();
    if (!window) {
        std::printf("  the command opened no log window\n");
        return opening;
    }
    window->repaint();
    opening.shownMs = clock.nsecsElapsed() / 1e6;
    if (window->findChild<RowListView*>()->rows()->rowCount() == 0)
        std::printf("  the first page was empty\n");
    while (clock.elapsed() < 3000) {
        if (opening.countedMs < 0 && !window->statusText(4).contains(u'…'))
            opening.countedMs = clock.nsecsElapsed() / 1e6;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    opening.stallMs = stall.stop();
    opening.closeMs = milliseconds([&] {
        window->close();
        QApplication::processEvents();
    });
    // The closed window goes (it deletes itself later), so that the next opening builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opening;
}

// The raw floor of that first page: the newest page read by SQL on a reading
// connection opened as the window's own reader is (its opening timed apart), and
// no count; then the count on the same connection.
struct FirstPageFloor {
    double openMs = 0;
    double pageMs = 0;
    double countMs = 0;
};

FirstPageFloor firstPageFloor(qint64 perPage) {
    FirstPageFloor floor;
    Database reader;
    floor.openMs = milliseconds([&] { dbConn->readingOpener()(reader); });
    qint64 read = 0;
    floor.pageMs = milliseconds([&] {
        reader.forEachRowView(QStringLiteral("SELECT * FROM Log ORDER BY ID DESC LIMIT ?"), {perPage},
                              [&read](const RowView&) {
                                  ++read;
                                  return true;
                              });
    });
    floor.countMs = milliseconds([&] { reader.query(QStringLiteral("SELECT count(*) FROM Log")); });
    if (read == 0)
        std::printf("  the floor read no row\n");
    return floor;
}

// The opening and its floor in turn, so that both meet the same moments of the machine.
void measureOpenings(frmMain& main, const QString& machine) {
    std::printf(
        "\n  the log window's opening, %s (load %s; the thread left alone 3 s: longest gap %.0f ms)\n",
        qPrintable(machine), qPrintable(loadAverage()), idleStallMs(3000));
    Rounds shown, stall, closing, open, page, count;
    QStringList counted;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        const Opening opening = openThroughMainWindow(main);
        shown.add(opening.shownMs);
        stall.add(opening.stallMs);
        closing.add(opening.closeMs);
        counted << (opening.countedMs < 0 ? QStringLiteral("-") : QString::number(opening.countedMs, 'f', 0));
        const FirstPageFloor floor = firstPageFloor(kPerPage);
        open.add(floor.openMs);
        page.add(floor.pageMs);
        count.add(floor.countMs);
    }
    std::printf("  %-44s %s\n", "command 日志 -> first page painted", qPrintable(shown.text()));
    std::printf("  %-44s %s\n", "floor: first page by SQL, no count", qPrintable(page.text()));
    std::printf("  %-44s %s\n", "floor: the count", qPrintable(count.text()));
    std::printf("  %-44s %s\n", "floor: a reading connection opened", qPrintable(open.text()));
    std::printf("  %-44s %5.2f (to the page and the opening: %.2f)\n", "ratio of medians to the page",
                shown.median() / page.median(), shown.median() / (page.median() + open.median()));
    std::printf("  %-44s %s\n", "window thread's longest gap, 3 s", qPrintable(stall.text(0)));
    std::printf("  %-44s %s ms (- not within 3 s)\n", "the count in after", qPrintable(counted.join(u' ')));
    std::printf("  %-44s %s\n", "the close", qPrintable(closing.text()));
    std::printf("  load at the end %s\n", qPrintable(loadAverage()));
}

Rounds once(double ms) {
    Rounds times;
    times.add(ms);
    return times;
}

// Memory the process holds, after handing back to the system what was freed.
double residentMegabytes() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return statusMegabytes("VmRSS:");
}

void measure(qint64 entries, bool openingOnly) {
    BenchDataFile file;
    QElapsedTimer filling;
    filling.start();
    dbConn->execute(QStringLiteral("DELETE FROM Log"));
    fill(entries);
    const qint64 newestId =
        dbConn->query(QStringLiteral("SELECT max(ID) AS n FROM Log")).integer(0, QStringLiteral("n"));
    std::printf("\n%lld entries (filled in %.1f s, data file %.0f MB)\n", static_cast<long long>(entries),
                filling.elapsed() / 1000.0, QFileInfo(file.path()).size() / 1048576.0);
    raw = std::make_unique<Database>();
    raw->open(file.path(), DataFileKey::builtIn());

    // Today is the day of the newest entry.
    const QDateTime newest = kStart.addSecs((entries - 1) * kSecondsApart);
    FixedClock clock(newest.addSecs(60));
    Clock::setInstance(&clock);

    // The raw form of the first search, before the window reads the log.
    const Rounds earlyRaw = rawSearchMs(QStringLiteral("Event"), QStringLiteral("磁盘已满"));
    frmMain main{programSession()};
    main.loadWindow(nullptr);
    userSettings.perPageLog = kPerPage;
    userSettings.showLogSearch = true;
    main.resize(1024, 700);
    main.show();
    QApplication::processEvents();
    if (openingOnly) {
        measureOpenings(main, QStringLiteral("the machine as it is"));
        {
            const BusyMachine busy;
            measureOpenings(main, BusyMachine::name());
        }
        raw.reset();
        Clock::setInstance(nullptr);
        return;
    }
    const double beforeWindow = residentMegabytes();
    QElapsedTimer open;
    open.start();
    frmLog::openOver(&main, main.session(), {main.listStyleSheet(), main.softCaption});
    frmLog* window = frmLog::instance();
    // The window's first paint (fonts, icons) is not part of any case.
    QApplication::processEvents();
    window->repaint();

    // Right after opening the log is still being read: the database answers.
    const double early =
        shownMs(window, [&] { search(window, QStringLiteral("Event"), QStringLiteral("磁盘已满")); });
    window->findChild<QLineEdit*>(QStringLiteral("txtKeyWord"))->clear();
    report("search \"磁盘已满\" right after opening", earlyRaw, {}, once(early));
    while (!programSession().copy<LogSearchIndex>().isReady()) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    std::printf("  the log is in memory %lld ms after the window opened; it holds %.1f MB\n",
                static_cast<long long>(open.elapsed()),
                programSession().copy<LogSearchIndex>().memoryBytes() / 1048576.0);

    const struct {
        const char* what;
        const char* column;
        const char* word;
    } searches[] = {{"search event \"抽签\" (half the log)", "Event", "抽签"},
                    {"search event \"磁盘已满\" (one in fifty)", "Event", "磁盘已满"},
                    {"search event \"ZB12345\" (a handful)", "Event", "ZB12345"},
                    {"search user \"张\" (one in eight)", "userName", "张"}};
    for (const auto& s : searches) {
        const QString column = QString::fromUtf8(s.column);
        const QString word = QString::fromUtf8(s.word);
        const LogQuery query = LogListQuery::listQuery(LogListQuery::AllEntries, column, word, {}, {});
        // The window as it answers now first, so that its first run is the window's first search.
        const Rounds now = windowSearchMs(window, column, word);
        report(s.what, rawSearchMs(column, word), windowByDatabaseMs(window, query), now);
    }

    const qint64 lastPage = (entries + kPerPage - 1) / kPerPage;
    const struct {
        const char* what;
        qint64 page;
    } pages[] = {{"first page (1,000 rows)", 1}, {"middle page", lastPage / 2 + 1}, {"last page", lastPage}};
    for (const auto& p : pages) {
        const Rounds times = rounds([&] {
            window->showListAt(p.page == 1 ? 2 : 1);
            return shownMs(window, [&] { window->showListAt(p.page); });
        });
        report(p.what, rawPageMs(newestId, entries, p.page), windowByDatabaseMs(window, LogQuery(), p.page),
               times);
    }

    // "显示全部" from pages of 1,000, the first run being the window's first page of 30,000 rows.
    resetMemoryToIdle();
    const double pageShown = statusMegabytes("VmRSS:");
    const Rounds showAll = rounds([&] {
        choosePerPage(*window, QStringLiteral("1000"));
        QApplication::processEvents();
        return shownMs(window, [&] { choosePerPage(*window, QString()); });
    });
    const double peak = statusMegabytes("VmHWM:");
    const double allShown = residentMegabytes();
    report("\"显示全部\" (30,000 rows)", rawPageMs(newestId, entries, 1, kShowAll), {}, showAll);
    std::printf("  process memory: %.0f MB with 1,000 rows shown, %.0f MB with 30,000, peak %.0f MB\n",
                pageShown, allShown, peak);
    choosePerPage(*window, QStringLiteral("1000"));

    const QDate today = newest.date();
    const struct {
        const char* what;
        int filter;
    } filters[] = {{"filter 今天的", LogListQuery::Today},
                   {"filter 自己的 (one in eight)", LogListQuery::Own},
                   {"filter 除登录/退出/注销 (half the log)", LogListQuery::WithoutLogins}};
    for (const auto& f : filters) {
        const Rounds times = rounds([&] {
            chooseFilter(window, LogListQuery::AllEntries);
            return shownMs(window, [&] { chooseFilter(window, f.filter); });
        });
        chooseFilter(window, LogListQuery::AllEntries);
        const LogQuery query = LogListQuery::listQuery(f.filter, {}, {}, currUserName, today);
        report(f.what, rawListMs(query), windowByDatabaseMs(window, query), times);
    }
    // The advanced search, handed over as its window hands it.
    LogSearchQuery byEvent;
    byEvent.event = QStringLiteral("磁盘已满");
    LogSearchQuery errorsOfTheLastMonth;
    errorsOfTheLastMonth.logType = 3;
    errorsOfTheLastMonth.from = newest.addDays(-30);
    errorsOfTheLastMonth.to = newest;
    const struct {
        const char* what;
        LogSearchQuery search;
    } advanced[] = {{"advanced search, event \"磁盘已满\"", byEvent},
                    {"advanced search, errors of the last 30 days", errorsOfTheLastMonth}};
    for (const auto& a : advanced) {
        const LogQuery query = LogQuery::ofSearch(a.search);
        const Rounds times = rounds([&] {
            chooseFilter(window, LogListQuery::AllEntries);
            return shownMs(window, [&] { window->showSearchResult(query); });
        });
        report(a.what, rawListMs(query), windowByDatabaseMs(window, query), times);
    }
    std::printf("  process memory: %.0f MB before the window, %.0f MB with it open\n", beforeWindow,
                residentMegabytes());
    window->close();
    // The closed window goes (it deletes itself later), so that the next opening builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // What a user who types a word meets: the window opened anew (the log read
    // again), the same search a second later.
    frmLog::openOver(&main, main.session(), {main.listStyleSheet(), main.softCaption});
    window = frmLog::instance();
    QApplication::processEvents();
    window->repaint();
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 1000) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    const bool readyBefore = programSession().copy<LogSearchIndex>().isReady();
    const double afterASecond =
        shownMs(window, [&] { search(window, QStringLiteral("Event"), QStringLiteral("磁盘已满")); });
    report("search \"磁盘已满\" a second after opening", earlyRaw, {}, once(afterASecond));
    while (!programSession().copy<LogSearchIndex>().isReady()) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    std::printf("  the log %s in memory before that search; %lld ms after the window opened\n",
                readyBefore ? "was" : "was not yet", static_cast<long long>(typing.elapsed()));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    raw.reset();
    measureOpenings(main, QStringLiteral("the machine as it is"));

    // In parts as the window reads it, and in one read as before, in turn.
    for (int round = 0; round < 2; ++round) {
        for (const bool inParts : {true, false}) {
            LogSearchIndex alone([] { return dbConn.get(); },
                                 inParts ? LogSearchIndex::kLeastEntriesPerPart : LLONG_MAX);
            const double loading = milliseconds([&] { alone.waitUntilReady(); });
            std::printf("  reading the log into memory with nothing else running, %s: %.0f ms, %.1f MB\n",
                        inParts ? "in parts" : "in one read", loading, alone.memoryBytes() / 1048576.0);
        }
    }
    Clock::setInstance(nullptr);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    answerMessageBoxesWithOk();
    registerAdminWindows();
    QStringList arguments = app.arguments().mid(1);
    const bool openingOnly = arguments.removeAll(QStringLiteral("--opening")) > 0;
    const QList<qint64> sizes = registerSizes(arguments);
    for (const qint64 entries : sizes)
        measure(entries, openingOnly);
    return 0;
}
