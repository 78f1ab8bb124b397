// Measures the log viewer over a large operation log: 1,000,000 entries of
// eight users over three years. Times the first, middle and last page of
// 1,000 rows and the filters "今天的" and "自己的", each as the database
// queries alone and as the whole load of the list.
//
// QT_QPA_PLATFORM=offscreen log_bench [entries]   (default 1000000)

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Clock.h"
#include "LogListQuery.h"
#include "MessageBox.h"
#include "SupplierListQuery.h"
#include "UserSettings.h"
#include "frmLog.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

const QDateTime kStart(QDate(2023, 1, 1), QTime(8, 0));
constexpr qint64 kSecondsApart = 90;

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

double queryMs(const LogQuery& query, qint64 page) {
    QElapsedTimer timer;
    timer.start();
    const qint64 total = LogListQuery::countRows(query);
    const SupplierListQuery::Page window = SupplierListQuery::page(total, 1000, page);
    LogListQuery::readPage(query, total, window.offset, window.rows);
    return timer.nsecsElapsed() / 1e6;
}

void report(const char* what, double query, double whole) {
    std::printf("  %-34s | query %8.1f ms | list load %8.1f ms\n", what, query, whole);
}

void chooseFilter(frmLog* window, int index) {
    window->comSelect->setCurrentIndex(index);
    emit window->comSelect->activated(index);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    const qint64 entries = app.arguments().size() > 1 ? app.arguments().at(1).toLongLong() : 1000000;

    BenchDataFile file;
    QElapsedTimer filling;
    filling.start();
    fill(entries);
    std::printf("%lld entries filled in %.1f s, data file %.0f MB\n", static_cast<long long>(entries),
                filling.elapsed() / 1000.0, QFileInfo(file.path()).size() / 1048576.0);

    // Today is the day of the newest entry.
    const QDateTime newest = kStart.addSecs((entries - 1) * kSecondsApart);
    FixedClock clock(newest.addSecs(60));
    Clock::setInstance(&clock);
    const QDate today = newest.date();

    frmMain main;
    main.loadWindow(nullptr);
    userSettings.perPageLog = 1000;
    frmLog::openOver(&main);
    frmLog* window = frmLog::instance();
    const LogQuery all;
    const qint64 lastPage = (entries + 999) / 1000;
    const qint64 middlePage = lastPage / 2 + 1;
    std::printf("\n  %-34s | %-16s | %s\n", "1,000 rows per page", "database", "whole load");
    report("first page", queryMs(all, 1), milliseconds([&] { window->showListAt(1); }));
    report("middle page", queryMs(all, middlePage), milliseconds([&] { window->showListAt(middlePage); }));
    report("last page", queryMs(all, lastPage), milliseconds([&] { window->showListAt(lastPage); }));
    report("今天的", queryMs(LogListQuery::listQuery(2, {}, {}, {}, today), 1),
           milliseconds([&] { chooseFilter(window, 2); }));
    LogQuery own = LogListQuery::listQuery(3, {}, {}, QStringLiteral("admin"), today);
    report("自己的, first page", queryMs(own, 1), milliseconds([&] { chooseFilter(window, 3); }));
    report("自己的, middle page", queryMs(own, 63), milliseconds([&] { window->showListAt(63); }));
    report("自己的, last page", queryMs(own, 125), milliseconds([&] { window->showListAt(125); }));
    report("除登录/退出/注销, first page", queryMs(LogListQuery::listQuery(1, {}, {}, {}, today), 1),
           milliseconds([&] { chooseFilter(window, 1); }));
    LogQuery junior = all;
    junior.ownerName = QStringLiteral("a");
    std::printf("  %-34s | query %8.1f ms |\n", "junior 'a', 显示全部, last page", queryMs(junior, 125));
    window->close();
    Clock::setInstance(nullptr);
    return 0;
}
