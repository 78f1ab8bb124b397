/*
 * Checks which projects the history list's filter finds, by running HistoryListQuery over the rows
 * ProjectRows::addSearchProjects writes and comparing the sorted project numbers with an expected
 * list. Both data-driven tests create a TestDataFile and add the rows before calling numbers,
 * which reads through TestDataFile::current(). searchConditions varies one ProjectSearch inside an
 * advanced-search filter. listFilters varies the whole ProjectListFilter: its mode, its
 * quick-search column and word, and its owner.
 */
#include "Database.h"
#include "HistoryListQuery.h"
#include "ProjectListFilter.h"
#include "ProjectRows.h"
#include "TestDataFile.h"

#include <QtTest>
#include <functional>

// Lets QTest::addColumn and QFETCH carry these two types as test data.
Q_DECLARE_METATYPE(ProjectSearch)
Q_DECLARE_METATYPE(ProjectListFilter)

// The rows the history list's filters find: the status filters, the quick
// search, the advanced search's conditions and the owner rule.
class tst_ProjectListFilter : public QObject {
    Q_OBJECT

    // The project numbers of every row the filter finds, sorted.
    static QStringList numbers(const ProjectListFilter& filter) {
        QStringList found;
        // The total from countRows goes in with the paging arguments, and the callback keeps
        // column 0 of each row, which the expected lists give as project numbers.
        HistoryListQuery::forEachPageRow(
            TestDataFile::current().db(), filter,
            HistoryListQuery::countRows(TestDataFile::current().db(), filter), 0, 100, {},
            [&found](const RowView& row) { found << QString::fromUtf8(row.utf8(0)); });
        // Sorting makes the comparison ignore the query's row order; every expected list is
        // written already sorted.
        found.sort();
        return found;
    }

private slots:
    void searchConditions_data() {
        QTest::addColumn<ProjectSearch>("search");
        QTest::addColumn<QStringList>("found");
        // Every project in sorted order, for rows whose conditions exclude nothing.
        const QStringList all = {"CG-003", "ZB-001", "ZB-002"};
        // Starts from a default ProjectSearch and lets the row's lambda set only the conditions
        // under test.
        auto with = [](std::function<void(ProjectSearch&)> set) {
            ProjectSearch search;
            set(search);
            return search;
        };
        // The year is fixed at 2024, and minute and second default to 0, so at(3, 5, 0) is
        // midnight on 5 March.
        auto at = [](int month, int day, int hour, int minute = 0, int second = 0) {
            return QDateTime(QDate(2024, month, day), QTime(hour, minute, second));
        };
        QTest::newRow("no condition") << ProjectSearch() << all;
        QTest::newRow("unarchived") << with([](auto& s) { s.archive = ProjectSearch::Unarchived; })
                                    << QStringList{"CG-003", "ZB-001"};
        QTest::newRow("archived") << with([](auto& s) { s.archive = ProjectSearch::Archived; })
                                  << QStringList{"ZB-002"};
        QTest::newRow("number, any case")
            << with([](auto& s) { s.number = "zb"; }) << QStringList{"ZB-001", "ZB-002"};
        QTest::newRow("title") << with([](auto& s) { s.name = "采购"; }) << QStringList{"ZB-002"};
        QTest::newRow("place") << with([](auto& s) { s.address = "会议"; }) << QStringList{"ZB-001"};
        QTest::newRow("drawer contains")
            << with([](auto& s) { s.userName = "li"; }) << QStringList{"ZB-001", "ZB-002"};
        QTest::newRow("memo") << with([](auto& s) { s.memo = "通知"; }) << QStringList{"ZB-001"};
        // From midnight on 5 March keeps CG-003 and ZB-002, so ZB-001 was drawn before that day.
        QTest::newRow("drawn from") << with([&](auto& s) { s.drawFrom = at(3, 5, 0); })
                                    << QStringList{"CG-003", "ZB-002"};
        QTest::newRow("drawn up to the day's end")
            << with([&](auto& s) { s.drawTo = at(3, 5, 23, 59, 59); }) << QStringList{"ZB-001", "ZB-002"};
        // Ending at 16:29 on 5 March drops ZB-002, which the whole-day row keeps, so the bound is
        // compared to the time and is not widened to the day.
        QTest::newRow("drawn up to a time")
            << with([&](auto& s) { s.drawTo = at(3, 5, 16, 29); }) << QStringList{"ZB-001"};
        QTest::newRow("evaluated within one whole day") << with([&](auto& s) {
            s.evaluationFrom = at(3, 10, 0);
            s.evaluationTo = at(3, 10, 23, 59, 59);
        }) << QStringList{"ZB-001", "ZB-002"};
        // An end of 09:00 on 10 March keeps only ZB-001, where the whole-day range keeps both ZB
        // projects.
        QTest::newRow("evaluated up to the exact second")
            << with([&](auto& s) { s.evaluationTo = at(3, 10, 9); }) << QStringList{"ZB-001"};
        // fields is indexed from 0: field 1 is fields[0] and field 12 is fields[11].
        QTest::newRow("field 1") << with([](auto& s) { s.fields[0] = "公开"; }) << QStringList{"ZB-001"};
        QTest::newRow("field 12") << with([](auto& s) { s.fields[11] = "公开"; }) << QStringList{"CG-003"};
        // A percent sign finds only the row that contains one; it doesn't match every row as a
        // wildcard would.
        QTest::newRow("percent is literal")
            << with([](auto& s) { s.fields[2] = "%"; }) << QStringList{"ZB-001"};
        QTest::newRow("underscore is literal")
            << with([](auto& s) { s.fields[2] = "_"; }) << QStringList{"ZB-002"};
        // The conditions must all hold together: only ZB-001 is unarchived, starts with ZB and has
        // 招标 in field 1.
        QTest::newRow("all together") << with([](auto& s) {
            s.archive = ProjectSearch::Unarchived;
            s.number = "ZB";
            s.fields[0] = "招标";
        }) << QStringList{"ZB-001"};
    }
    void searchConditions() {
        QFETCH(ProjectSearch, search);
        QFETCH(QStringList, found);
        TestDataFile data;
        ProjectRows::addSearchProjects();
        ProjectListFilter filter;
        filter.listMode = ProjectListFilter::AdvancedSearch;
        filter.search = search;
        // The quick search's word is no part of an advanced search.
        filter.field = QStringLiteral("prjNo");
        filter.word = QStringLiteral("不相干");
        QCOMPARE(numbers(filter), found);
    }

    // The list's filters, the quick search in a menu column only, and a junior
    // operator's own projects, compared exactly.
    void listFilters_data() {
        QTest::addColumn<ProjectListFilter>("filter");
        QTest::addColumn<QStringList>("found");
        auto with = [](std::function<void(ProjectListFilter&)> set) {
            ProjectListFilter filter;
            set(filter);
            return filter;
        };
        QTest::newRow("all") << ProjectListFilter() << QStringList{"CG-003", "ZB-001", "ZB-002"};
        QTest::newRow("unarchived") << with([](auto& f) { f.listMode = ProjectListFilter::Unarchived; })
                                    << QStringList{"CG-003", "ZB-001"};
        QTest::newRow("archived") << with([](auto& f) { f.listMode = ProjectListFilter::Archived; })
                                  << QStringList{"ZB-002"};
        QTest::newRow("word in a field") << with([](auto& f) {
            f.field = QStringLiteral("P_Field1");
            f.word = QStringLiteral("公开");
        }) << QStringList{"ZB-001"};
        QTest::newRow("word's wildcard is literal") << with([](auto& f) {
            f.field = QStringLiteral("P_Field3");
            f.word = QStringLiteral("_");
        }) << QStringList{"ZB-002"};
        // A column name outside the menu adds no condition, so even text shaped like SQL still
        // returns all three rows.
        QTest::newRow("column outside the menu adds nothing") << with([](auto& f) {
            f.field = QStringLiteral("1=1) OR (prjNo");
            f.word = QStringLiteral("x");
        }) << QStringList{"CG-003", "ZB-001", "ZB-002"};
        // The drawer condition above finds ZB-001 and ZB-002 with "li", but the owner must match
        // whole, so only ZB-001 is left.
        QTest::newRow("owner exactly, not contained")
            << with([](auto& f) { f.ownerName = QStringLiteral("li"); }) << QStringList{"ZB-001"};
        // The owner rule still applies in an advanced search: "li" contained finds both ZB
        // projects and owner lisi narrows them to ZB-002.
        QTest::newRow("owner within an advanced search") << with([](auto& f) {
            f.listMode = ProjectListFilter::AdvancedSearch;
            f.search.userName = QStringLiteral("li");
            f.ownerName = QStringLiteral("lisi");
        }) << QStringList{"ZB-002"};
    }
    void listFilters() {
        QFETCH(ProjectListFilter, filter);
        QFETCH(QStringList, found);
        TestDataFile data;
        ProjectRows::addSearchProjects();
        QCOMPARE(numbers(filter), found);
    }
};

QTEST_GUILESS_MAIN(tst_ProjectListFilter)
#include "tst_projectlistfilter.moc"
