// Measures the history list over a large data file: 100,000 projects with
// 1,000,000 drawn-supplier rows. Times the first, middle and last page of
// 1,000 rows, "显示全部" (30,000 rows on one page) and a quick search, each as
// the database queries alone and as the whole load of the shown list with its
// repaint; the first run in the new window (after a second idle, as while the
// user types) apart from five repeats. Also the process memory with 1,000 and
// with 30,000 rows shown, and its peak meanwhile.
//
// QT_QPA_PLATFORM=offscreen historylist_bench [projects]   (default 100000)
// With HISTORYLIST_BENCH_CACHE=<folder> the filled data file is kept there and
// reused. Either way the connection is opened anew before the window, as the
// program starts on its data file.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Database.h"
#include "DateTimeText.h"
#include "HistoryListQuery.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "RowListView.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "frmHistory.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

const char* const kPlaces[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "武汉", "成都"};
const char* const kGoods[] = {"办公用品", "电脑设备", "装修工程", "医疗器械", "物业服务", "印刷品", "车辆"};
const char* const kPeople[] = {"admin", "张伟", "王芳", "李娜", "刘洋"};

void fill(qint64 projects) {
    std::mt19937 random(20240501);
    auto pick = [&random](const auto& list) { return QString::fromUtf8(list[random() % std::size(list)]); };
    const QDateTime start(QDate(2010, 1, 1), QTime(8, 0));
    qint64 drawn = 0;
    for (qint64 done = 0; done < projects;) {
        Transaction batch(*dbConn);
        for (int i = 0; i < 10000 && done < projects; ++i, ++done) {
            const QString prjNo = QStringLiteral("ZB%1").arg(done, 8, 10, QChar('0'));
            // Several projects may share a draw time; the list orders them stably.
            const QDateTime drawTime = start.addSecs(done * 3000 / 2);
            dbConn->execute(
                QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, "
                               "rndTime, P_Field1, Memo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {prjNo, pick(kPlaces) + pick(kGoods) + QStringLiteral("采购项目"), done % 3 == 0,
                 pick(kPlaces) + QStringLiteral("市政府采购中心"), dateTimeText(drawTime.addDays(3)),
                 pick(kPeople), dateTimeText(drawTime), QStringLiteral("采购单位%1").arg(done % 97),
                 QString()});
            for (int s = 0; s < 10; ++s, ++drawn)
                dbConn->execute(QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) "
                                               "VALUES (?, ?, ?, ?)"),
                                {prjNo, qint64(random() % 50000 + 1), done + 1, s % 2});
        }
        batch.commit();
    }
    std::printf("%lld projects, %lld P_S rows\n", static_cast<long long>(projects),
                static_cast<long long>(drawn));
}

// The processor time the process has used so far, user and system, every thread.
double processorMs() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
           (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
}

// Fills the projects, or copies them from the cache folder where an earlier run kept them.
void prepareProjects(const BenchDataFile& file, qint64 projects) {
    QElapsedTimer timer;
    timer.start();
    const bool copied =
        fillOrCopyCached(file, "HISTORYLIST_BENCH_CACHE", QStringLiteral("projects-%1.dll").arg(projects),
                         [projects] { fill(projects); });
    if (copied)
        std::printf("%lld projects copied from the cache", static_cast<long long>(projects));
    else
        std::printf("filled");
    std::printf(" in %.1f s, data file %.0f MB\n", timer.elapsed() / 1000.0,
                QFileInfo(file.path()).size() / 1048576.0);
    reopenAsAtStart(file);
}

ProjectListFilter quickSearch(const QString& field, const QString& word) {
    ProjectListFilter filter;
    filter.field = field;
    filter.word = word;
    return filter;
}

// The cells of the list's columns, as the window reads them.
std::vector<HistoryListQuery::ListCell> shownCells(frmHistory* window) {
    const RowListView* list = window->findChild<RowListView*>();
    std::vector<HistoryListQuery::ListCell> cells;
    for (int column = 0; column < list->columnCountOfHeaders(); ++column)
        cells.push_back(HistoryListQuery::listCell(list->columnAt(column).key));
    return cells;
}

// The count and the page's shown columns read as text, without the list.
Rounds queryMs(const ProjectListFilter& filter, const std::vector<HistoryListQuery::ListCell>& cells,
               qint64 perPage, qint64 page) {
    return timedRounds([&] {
        const qint64 total = HistoryListQuery::countRows(*dbConn, filter);
        const SupplierListQuery::Page window = SupplierListQuery::page(total, perPage, page);
        QByteArray scratch;
        size_t bytes = 0;
        HistoryListQuery::forEachPageRow(
            *dbConn, filter, total, window.offset, window.rows, cells, [&](const RowView& row) {
                for (size_t cell = 0; cell < cells.size(); ++cell)
                    bytes +=
                        HistoryListQuery::cellUtf8(row, int(cell) + 2, cells[cell].format, scratch).size();
            });
        if (bytes == 0 && window.rows > 0)
            std::fprintf(stderr, "no cells read\n");
    });
}

// What the user waits for: the action, the events it posted and the window painted again.
template <typename Action> Rounds shownMs(frmHistory* window, Action action) {
    return timedRounds([&] {
        action();
        QApplication::processEvents();
        window->repaint();
    });
}

// An empty whole load means the case was timed as a query only.
void report(const char* what, const Rounds& query, const Rounds& whole = {}) {
    std::printf("  %-30s | query %-36s | list load %s\n", what, qPrintable(query.text()),
                whole.empty() ? "" : qPrintable(whole.text()));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    const qint64 projects = app.arguments().size() > 1 ? app.arguments().at(1).toLongLong() : 100000;

    BenchDataFile file;
    prepareProjects(file, projects);

    dbConn->execute(QStringLiteral("UPDATE Users SET perPageHistory = 1000 WHERE Name = 'admin'"));
    frmMain main{programSession()};
    main.loadWindow(nullptr);
    userSettings.perPageHistory = 1000;
    frmHistory::openOver(&main, main.session(), main.listStyleSheet());
    frmHistory* window = frmHistory::instance();
    const std::vector<HistoryListQuery::ListCell> cells = shownCells(window);
    // The window idle for a moment, as while the user types the first word.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 lastPage = (projects + 999) / 1000;
    const qint64 middlePage = lastPage / 2 + 1;
    std::printf("\n  %-30s | %-42s | %s\n", "1,000 rows per page", "database: first | repeats",
                "whole load: first | repeats");
    // The searches first, so that the first run is the new window's first search.
    QLineEdit* keyWord = window->findChild<QLineEdit*>(QStringLiteral("txtKeyWord"));
    const auto search = [&](int type, const char* word) {
        return shownMs(window, [&] {
            keyWord->clear();
            window->findChild<QComboBox*>(QStringLiteral("comSelect"))->setCurrentIndex(0);
            window->findChild<QToolButton*>(QStringLiteral("toolbarSearch"))
                ->menu()
                ->actions()
                .at(type)
                ->trigger();
            keyWord->setText(QString::fromUtf8(word));
            window->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
        });
    };
    const Rounds titleSearch = search(1, "电脑");
    report("quick search \"电脑\" (title)",
           queryMs(quickSearch(QStringLiteral("Name"), QStringLiteral("电脑")), cells, 1000, 1), titleSearch);
    const Rounds placeSearch = search(2, "采购中心");
    report("quick search \"采购中心\" (place)",
           queryMs(quickSearch(QStringLiteral("Address"), QStringLiteral("采购中心")), cells, 1000, 1),
           placeSearch);
    keyWord->clear();
    window->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
    const ProjectListFilter all;
    for (const auto& [what, number] :
         {std::pair{"first page", qint64(1)}, std::pair{"middle page", middlePage},
          std::pair{"last page", lastPage}}) {
        const Rounds whole = rounds([&] {
            window->showListAt(number == 1 ? 2 : 1);
            QApplication::processEvents();
            return milliseconds([&] {
                window->showListAt(number);
                QApplication::processEvents();
                window->repaint();
            });
        });
        report(what, queryMs(all, cells, 1000, number), whole);
    }
    // "显示全部" from pages of 1,000, the first run being the window's first page of 30,000 rows.
    window->showListAt(1);
    resetMemoryToIdle();
    const double pageShown = statusMegabytes("VmRSS:");
    Rounds showAllProcessor;
    const Rounds showAll = rounds([&] {
        choosePerPage(*window, QStringLiteral("1000"));
        QApplication::processEvents();
        const double processorBefore = processorMs();
        const double shown = milliseconds([&] {
            choosePerPage(*window, QString());
            QApplication::processEvents();
            window->repaint();
        });
        showAllProcessor.add(processorMs() - processorBefore);
        return shown;
    });
    const double peak = statusMegabytes("VmHWM:");
    resetMemoryToIdle();
    const double allShown = statusMegabytes("VmRSS:");
    report("\"显示全部\" (30,000 rows)", queryMs(all, cells, 30000, 1), showAll);
    std::printf("  %-30s | processor time of the whole load %s\n", "", qPrintable(showAllProcessor.text()));
    choosePerPage(*window, QStringLiteral("1000"));
    ProjectListFilter junior;
    junior.listMode = ProjectListFilter::Unarchived;
    junior.ownerName = QStringLiteral("张伟");
    report("junior, unarchived, last page", queryMs(junior, cells, 1000, 1000000));
    std::printf("  process memory: %.0f MB with 1,000 rows shown, %.0f MB with 30,000, peak %.0f MB\n",
                pageShown, allShown, peak);
    return 0;
}
