// Measures the supplier list over large registers: the first and last page of
// 1,000 rows, a quick search, and "显示全部" (30,000 rows on one page). Each
// case reports the database time (the count and the page query the list runs)
// and the whole time of the list's load, whose difference is the time spent
// filling the list.
//
// QT_QPA_PLATFORM=offscreen supplierlist_bench [N ...]   (default 10000 100000 1000000)

#include "AppFolders.h"
#include "AppState.h"
#include "ApplicationSetup.h"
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
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

const char* const kCities[] = {"北京", "上海", "广州", "深圳", "杭州",
                               "南京", "武汉", "成都", "西安", "天津"};
const char* const kWords[] = {"华信",   "晨光", "宏达", "金桥", "东方", "联合", "恒通",
                              "新世纪", "远大", "正泰", "长城", "海川", "瑞丰", "中科",
                              "天成",   "永盛", "博雅", "鼎盛", "安泰", "汇通"};
const char* const kTrades[] = {"办公用品", "电子科技", "建筑工程", "医疗器械",
                               "信息技术", "物流",     "印刷",     "机电设备"};
const char* const kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强"};

void fill(qint64 count) {
    std::mt19937 random(20261214);
    auto pick = [&random](const auto& list) { return QString::fromUtf8(list[random() % std::size(list)]); };
    dbConn->execute(QStringLiteral("DELETE FROM BigClass"));
    Transaction classes(*dbConn);
    for (int i = 1; i <= 50; ++i)
        dbConn->execute(QStringLiteral("INSERT INTO BigClass (ID, Name, Sort) VALUES (?, ?, ?)"),
                        {i, QStringLiteral("类别%1").arg(i), i});
    classes.commit();
    for (qint64 done = 0; done < count;) {
        Transaction batch(*dbConn);
        for (int i = 0; i < 20000 && done < count; ++i, ++done) {
            const QString name = pick(kCities) + pick(kWords) + pick(kTrades) + QStringLiteral("有限公司");
            dbConn->execute(
                QStringLiteral("INSERT INTO Supplier (Name, bigClass, Enabled, Code, copProperty, Money, "
                               "moneyType, Province, contactPerson, Tel1, Mobile, Email, Address, Bound) "
                               "VALUES (?, ?, ?, ?, '民营企业', ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                {name, qint64(done % 50 + 1), done % 10 != 0,
                 QStringLiteral("GYS%1").arg(done, 7, 10, QChar('0')), double(random() % 10000),
                 qint64(random() % 31 + 1), pick(kPeople),
                 QStringLiteral("010-%1").arg(random() % 90000000 + 10000000),
                 QStringLiteral("13%1").arg(random() % 900000000 + 100000000),
                 QStringLiteral("sales%1@example.cn").arg(done),
                 pick(kCities) + QStringLiteral("市经济开发区"),
                 pick(kTrades) + QStringLiteral("的生产与销售")});
        }
        batch.commit();
    }
}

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

template <typename Action> double wholeMs(Action action) {
    QElapsedTimer timer;
    timer.start();
    action();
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
        QTemporaryDir program;
        QDir().mkpath(program.filePath(QStringLiteral("Support")));
        const QString data = program.filePath(QStringLiteral("Support/Kelvaro.Dll"));
        QFile::copy(QStringLiteral(TENVORA_SUPPLIED_DATA_FILE), data);
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
        AppFolders::setProgramFolderForTesting(program.path());
        appPath = AppFolders::programFolder();
        dbConn = std::make_unique<Database>();
        dbConn->open(data, DataFileKey::builtIn());
        currUserName = QStringLiteral("admin");
        currUserLevel = SuperAdministrator;

        QElapsedTimer filling;
        filling.start();
        fill(size);
        std::printf("%lld suppliers (filled in %.1f s, data file %.0f MB)\n", static_cast<long long>(size),
                    filling.elapsed() / 1000.0, QFileInfo(data).size() / 1048576.0);

        dbConn->execute(QStringLiteral("UPDATE Users SET perPageMain = 1000 WHERE Name = 'admin'"));
        frmMain window;
        window.loadWindow(nullptr);
        const SqlQuery all;
        const qint64 lastPage = (size + 999) / 1000;
        report("first page (1,000 rows)", databaseMs(all, 1000, 1), wholeMs([&] { window.showListAt(1); }));
        report("last page", databaseMs(all, 1000, lastPage), wholeMs([&] { window.showListAt(lastPage); }));
        report("middle page", databaseMs(all, 1000, lastPage / 2 + 1),
               wholeMs([&] { window.showListAt(lastPage / 2 + 1); }));
        const SqlQuery search =
            SupplierListQuery::listQuery(all, 0, QStringLiteral("Name"), QStringLiteral("金桥电子"));
        report("quick search \"金桥电子\"", databaseMs(search, 1000, 1), wholeMs([&] {
                   window.txtKeyWord->setText(QStringLiteral("金桥电子"));
                   window.cmdSearch->click();
               }));
        window.txtKeyWord->clear();
        report("显示全部 (30,000 rows)", databaseMs(all, 30000, 1),
               wholeMs([&] { emit window.comPerPage->activated(0); }));
        userSettings.perPageMain = 1000;
    }
    return 0;
}
