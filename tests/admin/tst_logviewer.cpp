/*
 * Drives the log viewer window frmLog through a main-window fixture and compares what it lists
 * with the database. LogFixture empties the Log table and fixes the clock at noon on kToday; for
 * another user it copies admin's column settings. Tests add entries with LogFixture::add, open the
 * viewer through the main window and read the listed entry numbers, newest first. queryIds runs a
 * LogQuery through LogListQuery with the session's LogSearchIndex, so the viewer's own query and
 * the advanced search are checked apart from the window. LoadGate holds the reading of the log
 * into memory and FirstAnswer's testing hold delays the database's thread, so a test can act while
 * the first page or the count is awaited.
 */
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "Database.h"
#include "FirstAnswer.h"
#include "InputDialogs.h"
#include "LeftThreads.h"
#include "ListSteps.h"
#include "LoadGate.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "LogSearchQuery.h"
#include "LogWindows.h"
#include "MainWindowFixture.h"
#include "OptionalDateEdit.h"
#include "RecordingDesktop.h"
#include "RowListView.h"
#include "TestDataFile.h"
#include "UserSettings.h"
#include "frmLog.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmMain.h"
#include "frmOutData.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QWindow>
#include <QtTest>
#include <memory>
#include <semaphore>

namespace {

// The day the fixture's clock shows; the "today" filters and the dates in the expected lists count
// from it.
const QDate kToday(2024, 6, 10);

RowListView* lstView(const QObject* window) {
    // Looks up the viewer's list by object name.
    return control<RowListView>(window, "lstView");
}

// A main window over the test data file with a log written by the test; today is kToday.
struct LogFixture {
    // By default a SuperAdministrator named admin.
    explicit LogFixture(int level = SuperAdministrator, const QString& user = QStringLiteral("admin"))
        : main(level)
        , clock(QDateTime(kToday, QTime(12, 0))) {
        // Installed first so the viewer reads its time from the fixed clock. The destructor
        // uninstalls it before the clock member is destroyed.
        Clock::setInstance(&clock);
        // After this the tests expect the entries they add to be numbered from 1, as levelRule's
        // lists show.
        main.data.db().execute(QStringLiteral("DELETE FROM Log"));
        // Another user gets copies of admin's selCol rows under its own name, so the viewer finds
        // the same column rows for it.
        if (user != u"admin") {
            main.data.userName = user;
            main.data.db().execute(
                QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, "
                               "Alignment, Display, Sort, DSort, DWidth, DDisplay) SELECT ?, TableName, "
                               "FieldName, FieldMemo, Width, Alignment, Display, Sort, DSort, DWidth, "
                               "DDisplay FROM selCol WHERE userName = 'admin'"),
                {user});
        }
    }
    ~LogFixture() {
        // A viewer left open by a test is deleted, so the next test opens a new one.
        if (frmLog* window = frmLog::instance())
            delete window;
        Clock::setInstance(nullptr);
    }

    static qint64 add(const QString& user, int type, const QString& event, const QString& time) {
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
            {time, user, type, event});
        // The new row's ID, used by tests that check the ID column.
        return TestDataFile::current().db().lastInsertId();
    }

    frmLog* open() {
        main.window->openRegistered(frmMain::Window::Log);
        // The viewer is fetched through frmLog::instance() once the main window has opened it;
        // null means it did not open.
        return frmLog::instance();
    }

    // The entry numbers of the page as listed, top to bottom.
    static QList<qint64> listed(const frmLog* window) {
        QList<qint64> ids;
        // Each number text of the list is parsed as an entry ID, top row first.
        for (const QString& number : ListSteps::columnTexts(lstView(window)))
            ids << number.toLongLong();
        return ids;
    }
    // Every ID still in the table, ascending, independent of the viewer.
    static QList<qint64> remaining() {
        QList<qint64> ids;
        const RecordSet rows =
            TestDataFile::current().db().query(QStringLiteral("SELECT ID FROM Log ORDER BY ID"));
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            ids << rows.integer(row, QStringLiteral("ID"));
        return ids;
    }
    static void chooseFilter(frmLog* window, int index) {
        control<QComboBox>(window, "comSelect")->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand as a user's pick would.
        emit control<QComboBox>(window, "comSelect")->activated(index);
    }

    MainWindowFixture main;
    FixedClock clock;
};

// Counts first, then asks for one page of total rows from offset 0, so every matching entry comes
// back in the order the viewer pages them.
QList<qint64> queryIds(const LogQuery& query) {
    const qint64 total = LogListQuery::countRows(
        TestDataFile::current().db(), TestDataFile::current().session().copy<LogSearchIndex>(), query);
    QList<qint64> ids;
    LogListQuery::forEachPageRow(TestDataFile::current().db(),
                                 TestDataFile::current().session().copy<LogSearchIndex>(), query, total, 0,
                                 total, {}, [&ids](const RowView& row) { ids << row.integer(0); });
    return ids;
}

} // namespace

class tst_LogViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerLogWindows();
    }

    // Below level 3 every list holds the user's own entries only, also where
    // other names contain the user's name ("a" in "admin" and "ba").
    void levelRule_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode"); // a filter, or -1 for an advanced search with empty criteria
        QTest::addColumn<QList<qint64>>("expected");
        // Entries: 1 a (yesterday, login), 2 admin, 3 a (warning), 4 ba, 5 a (exit), all but 1 today.
        QTest::newRow("a 显示全部") << "a" << 1 << 0 << QList<qint64>{5, 3, 1};
        // This filter drops entry 1 (登录系统) and entry 5 (退出系统), leaving a's warning, entry 3.
        QTest::newRow("a 除登录/退出/注销") << "a" << 1 << 1 << QList<qint64>{3};
        QTest::newRow("a 今天的") << "a" << 1 << 2 << QList<qint64>{5, 3};
        QTest::newRow("a 自己的") << "a" << 1 << 3 << QList<qint64>{5, 3, 1};
        QTest::newRow("a 今天自己的") << "a" << 1 << 4 << QList<qint64>{5, 3};
        QTest::newRow("a 高级搜索") << "a" << 1 << -1 << QList<qint64>{5, 3, 1};
        QTest::newRow("a level 2 显示全部") << "a" << 2 << 0 << QList<qint64>{5, 3, 1};
        // Below level 3 the advanced search keeps the own-entries rule, so admin sees only its
        // entry 2.
        QTest::newRow("admin level 2 高级搜索") << "admin" << 2 << -1 << QList<qint64>{2};
        // At level 3 no rule applies: all five entries are listed, "ba" included.
        QTest::newRow("admin level 3 显示全部") << "admin" << 3 << 0 << QList<qint64>{5, 4, 3, 2, 1};
        QTest::newRow("admin level 3 自己的") << "admin" << 3 << 3 << QList<qint64>{2};
        QTest::newRow("admin level 3 高级搜索") << "admin" << 3 << -1 << QList<qint64>{5, 4, 3, 2, 1};
    }
    void levelRule() {
        QFETCH(QString, user);
        QFETCH(int, level);
        QFETCH(int, mode);
        QFETCH(QList<qint64>, expected);
        LogFixture fixture(level, user);
        LogFixture::add("a", 1, "登录系统", "2024-06-09 08:00:00");
        LogFixture::add("admin", 1, "修改密码", "2024-06-10 08:00:00");
        LogFixture::add("a", 2, "保存项目", "2024-06-10 09:00:00");
        LogFixture::add("ba", 3, "删除项目", "2024-06-10 10:00:00");
        LogFixture::add("a", 1, "退出系统", "2024-06-10 11:00:00");
        frmLog* window = fixture.open();
        QVERIFY(window);
        // A mode from 0 picks that filter in the combo box. -1 opens the advanced search and
        // confirms it empty, after which listMode is -1.
        if (mode >= 0) {
            LogFixture::chooseFilter(window, mode);
        } else {
            window->openSeniorSearch();
            frmLogSearch* search = window->searchWindow();
            // The search's user-name box is read-only exactly below level 3.
            QCOMPARE(control<QLineEdit>(search, "txtName")->isReadOnly(), level < 3);
            control<QPushButton>(search, "cmdOk")->click();
            QCOMPARE(window->listMode(), -1);
        }
        QCOMPARE(LogFixture::listed(window), expected);
        // The query the export would run is limited the same way.
        QCOMPARE(queryIds(window->SQL), expected);
        // Removal is offered at level 3 only.
        QCOMPARE(window->command("Remove")->isEnabled(), level == 3);
    }

    void keywordSearchEscapesWildcardsAndFilterDropsIt() {
        LogFixture fixture;
        // "%" in Event finds only entry 1's "50%", not "500". "_" in user names finds only
        // li_ming, though as a LIKE wildcard it would match every name.
        LogFixture::add("admin", 1, "折扣50%通知", "2024-06-10 08:00:00");
        LogFixture::add("admin", 1, "共500条", "2024-06-10 09:00:00");
        LogFixture::add("li_ming", 1, "备份数据", "2024-06-09 09:00:00");
        frmLog* window = fixture.open();
        window->searchTypeItem("Event")->trigger();
        QCOMPARE(control<QToolButton>(window, "toolbarSearch")->text(), QStringLiteral("事件"));
        control<QLineEdit>(window, "txtKeyWord")->setText("%");
        control<QPushButton>(window, "cmdSearch")->click();
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{1}));
        window->searchTypeItem("userName")->trigger();
        control<QLineEdit>(window, "txtKeyWord")->setText("_");
        control<QPushButton>(window, "cmdSearch")->click();
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{3}));
        // Another filter drops the word in force; the box keeps its text.
        LogFixture::chooseFilter(window, 2);
        // Filter 2 lists today's entries, 2 and 1 on 2024-06-10; li_ming's entry 3 is dated the
        // day before.
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{2, 1}));
        QCOMPARE(control<QLineEdit>(window, "txtKeyWord")->text(), QStringLiteral("_"));
        // An apostrophe is refused with the warning and changes nothing.
        control<QLineEdit>(window, "txtKeyWord")->setText("a'b");
        control<QPushButton>(window, "cmdSearch")->click();
        QCOMPARE(fixture.main.boxes.texts().last(), QStringLiteral("不允许使用英文中的单引号 '"));
        // The word in force stays empty: the filter change had already dropped "_", and the
        // refused "a'b" was not taken.
        QCOMPARE(window->keyWord(), QString());
    }

    // While the log is being read into memory the database answers a search, on a
    // thread of its own, and lists what the log held in memory lists, page by page.
    void searchesWhileTheLogIsReadEqualTheHeldLog() {
        LogFixture fixture;
        // Two entries per page.
        fixture.main.data.settings.perPageLog = 2;
        // Three rounds give IDs 1 to 9: admin 1, 4, 7; li_ming 2, 5, 8; zhang 3, 6, 9.
        for (int i = 0; i < 3; ++i) {
            LogFixture::add("admin", 1, "登录系统", "2024-06-09 08:00:00");
            LogFixture::add("li_ming", 2, "修改供应商：华信", "2024-06-09 09:00:00");
            LogFixture::add("zhang", 3, "备份数据失败", "2024-06-10 09:00:00");
        }
        // Until gate.open() the reading of the log into memory is held, so the first round of
        // answers must come from the database.
        LoadGate gate(LoadHold::Point::BeforeReading);
        frmLog* window = fixture.open();
        // For each search: the status count, the top entry of page 1 and the top entry of page 2.
        // "华信" matches 2, 5 and 8, so it gives a count of 3, entry 8 on top of page 1 and entry 2
        // on page 2, as checked at the end.
        const auto answers = [window] {
            QStringList shown;
            const QList<QPair<QString, QString>> searches = {
                {"Event", "华信"}, {"userName", "an"}, {"Event", "数据"}, {"Event", ""}};
            for (const auto& [field, word] : searches) {
                window->searchTypeItem(field)->trigger();
                control<QLineEdit>(window, "txtKeyWord")->setText(word);
                control<QPushButton>(window, "cmdSearch")->click();
                // showList takes the page by reference and may change it.
                qint64 page = 2;
                const QList<qint64> first = LogFixture::listed(window);
                window->showList(page);
                shown << QStringLiteral("%1 %2: %3 / %4 %5")
                             .arg(field, word, window->statusText(4))
                             .arg(QString::number(first.value(0)),
                                  QString::number(LogFixture::listed(window).value(0)));
            }
            return shown;
        };
        const QStringList whileReading = answers();
        // The index still not ready shows the first round was answered without it.
        QVERIFY(!fixture.main.data.session().copy<LogSearchIndex>().isReady());
        gate.open();
        QVERIFY(fixture.main.data.session().copy<LogSearchIndex>().waitUntilReady());
        // The second round, answered from memory, must give the same texts.
        QCOMPARE(answers(), whileReading);
        QCOMPARE(whileReading.first(), QStringLiteral("Event 华信: 共 3 条日志 / 8 2"));
    }

    // Opened while the log is read into memory, the window lists its first page at
    // once, before any count; the count follows once the log is held.
    void firstPageBeforeTheCount() {
        LogFixture fixture;
        fixture.main.data.settings.perPageLog = 2;
        // Five entries at two per page make three pages.
        for (int i = 0; i < 5; ++i)
            LogFixture::add("admin", 1, QStringLiteral("事件%1").arg(i), "2024-06-09 08:00:00");
        LoadGate gate(LoadHold::Point::BeforeReading);
        frmLog* window = fixture.open();
        const QList<qint64> all = LogFixture::remaining();
        // Newest first, so the fifth and fourth entries fill page 1.
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{all[4], all[3]}));
        // The ellipsis stands where the count goes while the log is not yet held.
        QCOMPARE(window->statusText(4), QStringLiteral("共 … 条日志"));
        // Next is enabled though the count is still unknown.
        QVERIFY(window->command(QStringLiteral("Next"))->isEnabled());
        gate.open();
        QTRY_COMPARE(window->statusText(4), QStringLiteral("共 5 条日志"));
        QCOMPARE(window->statusText(3), QStringLiteral(" 第1页 | 共3页"));
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{all[4], all[3]}));
    }

    // Closed while its first page is being answered (the window lets events through
    // then), the window goes once the listing is over, not under it: opened straight
    // from the test, and from an event handler as a menu command opens it.
    void closedWhileItsFirstPageIsAnswered_data() {
        QTest::addColumn<bool>("fromAHandler");
        QTest::newRow("opened from the test") << false;
        QTest::newRow("opened from an event handler") << true;
    }
    void closedWhileItsFirstPageIsAnswered() {
        QFETCH(bool, fromAHandler);
        LogFixture fixture;
        for (int i = 0; i < 5; ++i)
            LogFixture::add("admin", 1, QStringLiteral("事件%1").arg(i), "2024-06-09 08:00:00");
        LoadGate gate(LoadHold::Point::BeforeReading);
        // The database's thread reads only once the window was closed, so that the listing
        // still waits for it then, however quick the database.
        const auto databaseMayRead = std::make_shared<std::counting_semaphore<>>(0);
        // The hold runs on the database's thread and blocks in acquire until the timer below
        // releases the semaphore.
        FirstAnswer::setDatabaseHoldForTesting([databaseMayRead] { databaseMayRead->acquire(); });
        QPointer<frmLog> closed;
        bool keptUnderTheListing = false;
        bool opened = false;
        const auto openAndClose = [&] {
            // The timer fires while fixture.open() still waits for its first page, since the
            // window lets events through then.
            QTimer::singleShot(0, [&] {
                if (frmLog* window = frmLog::instance()) {
                    closed = window;
                    gate.open();
                    window->close();
                    // Whatever deletions are due now are carried out: none may take the
                    // window from under the listing.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    // The window must still exist, hidden, after the due deferred deletions.
                    keptUnderTheListing = !closed.isNull() && closed->isHidden();
                }
                // 100 permits free the database's thread however often it asks, also when no
                // window was found.
                databaseMayRead->release(100);
            });
            fixture.open();
            opened = true;
        };
        // From a handler, openAndClose itself runs from the event loop, as a menu command would.
        // QTRY_VERIFY spins the loop until it has finished.
        if (fromAHandler) {
            QTimer::singleShot(0, openAndClose);
            QTRY_VERIFY(opened);
        } else {
            openAndClose();
        }
        // Cleared before the checks so later database reads do not block.
        FirstAnswer::setDatabaseHoldForTesting({});
        QVERIFY(keptUnderTheListing);
        // The window goes only once the listing is over.
        QTRY_VERIFY(closed.isNull());
        QVERIFY(!frmLog::instance());
    }

    // Shown and activated while its first page is awaited, the window still opens with
    // the keys on its list, as it does when the page comes at once.
    void theKeysStartOnTheListWhileTheFirstPageIsAwaited() {
        LogFixture fixture;
        for (int i = 0; i < 3; ++i)
            LogFixture::add("admin", 1, QStringLiteral("事件%1").arg(i), "2024-06-09 08:00:00");
        LoadGate gate(LoadHold::Point::BeforeReading);
        const auto databaseMayRead = std::make_shared<std::counting_semaphore<>>(0);
        FirstAnswer::setDatabaseHoldForTesting([databaseMayRead] { databaseMayRead->acquire(); });
        bool activeMeanwhile = false;
        // Runs while the window waits for its first page, and records whether it is active by
        // then.
        QTimer::singleShot(0, [&] {
            if (frmLog* window = frmLog::instance())
                activeMeanwhile = QTest::qWaitForWindowActive(window);
            databaseMayRead->release(100);
        });
        frmLog* window = fixture.open();
        FirstAnswer::setDatabaseHoldForTesting({});
        gate.open();
        QVERIFY(activeMeanwhile);
        // QTRY_COMPARE waits until the focus reaches the list.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(lstView(window)));
        window->close();
    }

    // Closed while the log is still read into memory, the window goes at once: the
    // read is told to stop and ends on its own (held at the gate, a close that waited
    // for it would never return); the next opening reads the log anew.
    void closedWhileTheLogIsReadGoesAtOnce() {
        LogFixture fixture;
        fixture.main.data.settings.perPageLog = 2;
        for (int i = 0; i < 3; ++i)
            LogFixture::add("admin", 1, QStringLiteral("事件%1").arg(i), "2024-06-09 08:00:00");
        {
            // Inside this block the gate holds the read, so the close cannot wait for it.
            LoadGate gate(LoadHold::Point::BeforeReading);
            frmLog* window = fixture.open();
            QCOMPARE(window->statusText(4), QStringLiteral("共 … 条日志"));
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!frmLog::instance());
            // The stopped read is counted as a thread left running.
            QVERIFY(LeftThreads::count() > 0);
        }
        // With the gate destroyed at the end of the block, the left thread can finish and be
        // joined.
        LeftThreads::joinAll();
        QCOMPARE(LeftThreads::count(), 0);
        frmLog* window = fixture.open();
        // The new window reads the log again and counts all three entries.
        QTRY_COMPARE(window->statusText(4), QStringLiteral("共 3 条日志"));
        QCOMPARE(LogFixture::listed(window).size(), 2);
    }

    // 40,000 entries exceed 32,767, the largest signed 16-bit value; at 1000 per page they make 40
    // pages.
    void pagesPastThe16BitCount() {
        LogFixture fixture;
        fixture.main.data.settings.perPageLog = 1000;
        // The recursive CTE writes entries 1 to 40000 in one statement, each event numbered by i.
        fixture.main.data.db().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO Log (theTime, userName, theType, Event) SELECT '2024-01-01 08:00:00', 'admin', 1, "
            "'事件' || i FROM n"));
        frmLog* window = fixture.open();
        // The count may follow the first page, once the log is in memory.
        QTRY_COMPARE(window->pageCount, qint64(40));
        QCOMPARE(ListSteps::rowCount(lstView(window)), 1000);
        // Newest first, so entry 40000 heads page 1.
        QCOMPARE(LogFixture::listed(window).first(), qint64(40000));
        QCOMPARE(window->statusText(4), QStringLiteral("共 40000 条日志"));
        QCOMPARE(control<QLabel>(window, "Label3")->text(), QStringLiteral("条  第1页 | 共40页"));
        QVERIFY(!window->command("Previous")->isEnabled());

        // Asking for page 99 is clamped to the last page, 40, written back through the reference;
        // that page holds entries 1000 down to 1.
        qint64 page = 99;
        window->showList(page);
        QCOMPARE(page, qint64(40));
        QCOMPARE(LogFixture::listed(window).first(), qint64(1000));
        QCOMPARE(LogFixture::listed(window).last(), qint64(1));
        QCOMPARE(window->statusText(3), QStringLiteral(" 第40页 | 共40页"));
        QVERIFY(!window->command("Next")->isEnabled());

        // The page prompt takes the whole part of a leading number and ignores the rest.
        const QList<QPair<QString, qint64>> answers = {{"3.7", 3}, {"abc", 3},         {"0", 3},
                                                       {"41", 3},  {"12345678901", 3}, {"35页", 35}};
        // "3.7" moves from page 40 to 3. "abc", "0", "41" and "12345678901" then leave it at 3,
        // the last three being outside 1 to 40. "35页" goes to 35.
        for (const auto& [typed, shown] : answers) {
            // The handler answers the page prompt with the typed text and accepts it.
            InputDialogs::setHandler([typed = typed](InputDialogs::Request& request) {
                request.text = typed;
                return true;
            });
            // Command 6 is the page prompt.
            window->pageCommand(6);
            QCOMPARE(window->currPage, shown);
        }
        // Cleared so that no later prompt is answered by this handler.
        InputDialogs::setHandler({});
    }

    // Each entry's cells as the list shows them: the event without blanks, old
    // login entries ("1") as the login they stand for, the type's picture.
    void cells() {
        LogFixture f;
        // " 1 " is both a padded text and an old login entry.
        const qint64 login = LogFixture::add("admin", 1, " 1 ", "2024-06-09 08:00:00");
        LogFixture::add("admin", 2, QStringLiteral("\u3000磁盘已满 "), "2024-06-09 08:01:00");
        LogFixture::add("张伟", 3, QStringLiteral("抽签"), "2024-06-09 08:02:00");
        frmLog* window = f.open();
        const RowListView* list = lstView(window);
        const auto column = [list](const char* key) {
            QStringList texts;
            for (int row = 1; row <= 3; ++row)
                texts << ListSteps::cellText(list, row, list->columnOfKey(QString::fromLatin1(key)));
            return texts;
        };
        // Rows are newest first, so entry 3 leads and " 1 " shows as 登录系统.
        QCOMPARE(column("Event"), (QStringList{"抽签", "磁盘已满", "登录系统"}));
        QCOMPARE(column("userName"), (QStringList{"张伟", "admin", "admin"}));
        QCOMPARE(column("theTime"),
                 (QStringList{"2024-06-09 08:02:00", "2024-06-09 08:01:00", "2024-06-09 08:00:00"}));
        QCOMPARE(column("ID").last(), QString::number(login));
        QList<int> kinds;
        for (int row = 1; row <= 3; ++row)
            kinds << ListSteps::rowData(list, row, RowListModel::KindRole).toInt();
        // KindRole carries each row's theType.
        QCOMPARE(kinds, (QList<int>{3, 2, 1}));
    }

    void emptyListAndStoredSettings() {
        LogFixture fixture;
        // A stored page size of 0 is replaced by 30, and the replacement is written back to the
        // settings.
        fixture.main.data.settings.perPageLog = 0;
        fixture.main.data.settings.showLogSearch = false;
        frmLog* window = fixture.open();
        QCOMPARE(control<QComboBox>(window, "comPerPage")->currentText(), QStringLiteral("30"));
        QCOMPARE(fixture.main.data.settings.perPageLog, 30);
        // showLogSearch false keeps the search bar hidden.
        QVERIFY(!control<ListSearchBar>(window, "picSearch")->isVisibleTo(window));
        QCOMPARE(control<QLabel>(window, "Label3")->text(), QStringLiteral("条  第1页 | 共1页"));
        QCOMPARE(window->statusText(4), QStringLiteral("共 0 条日志"));
        QVERIFY(!window->command("Page")->isVisible());
        QVERIFY(!window->command("Detail")->isEnabled());
        // While the viewer is open the main window is disabled; closing the viewer enables it
        // again.
        QVERIFY(!fixture.main.window->isEnabled());
        window->showMinimized();
        window->close();
        // Closed while minimised, the viewer stores LogWS as 1.
        QCOMPARE(fixture.main.data.settings.LogWS, qint16(1));
        QVERIFY(fixture.main.window->isEnabled());
    }

    void removal() {
        LogFixture fixture;
        // Entry 3 carries the protected event; the others are plain.
        for (int i = 1; i <= 5; ++i)
            LogFixture::add("admin", 1,
                            i == 3 ? LogListQuery::protectedEvent() : QStringLiteral("事件%1").arg(i),
                            "2024-06-10 08:00:00");
        frmLog* window = fixture.open(); // rows: 5 4 3 2 1

        // Cancel keeps everything.
        fixture.main.boxes.queueAnswer(QMessageBox::Cancel);
        window->Remove();
        QCOMPARE(fixture.main.boxes.shown().last().text,
                 QStringLiteral(" 删除后无法恢复，确定要删除选中的这些日志吗？"));
        // Cancel is the default button, so a plain Enter keeps the entries.
        QCOMPARE(fixture.main.boxes.shown().last().defaultButton, QMessageBox::Cancel);
        QCOMPARE(LogFixture::remaining().size(), 5);

        // A failure part-way leaves every entry in place and is reported after the rollback.
        fixture.main.data.db().execute(
            QStringLiteral("CREATE TRIGGER failRemove BEFORE DELETE ON Log WHEN old.ID = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        ListSteps::selectRows(lstView(window), {2, 4}); // entries 4 and 2
        fixture.main.boxes.queueAnswer(QMessageBox::Ok);
        window->Remove();
        // The rollback keeps entries 1 to 5, and the report of the failure is entry 6.
        QCOMPARE(LogFixture::remaining(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QVERIFY(fixture.main.boxes.texts().last().contains(QStringLiteral("日志--删除日志")));
        QCOMPARE(LogListQuery::entry(fixture.main.data.db(), 6).integer(0, "theType"),
                 3); // the report, logged after the rollback
        QVERIFY(window->isEnabled());
        fixture.main.data.db().execute(QStringLiteral("DROP TRIGGER failRemove"));
        // The report and the trigger are removed and the list reloaded, so the rows read 5 to 1
        // again.
        fixture.main.data.db().execute(QStringLiteral("DELETE FROM Log WHERE ID = 6"));
        window->showListAt(1);

        // Two entries go; the row at the former current place becomes current.
        window->selectRow(4);
        ListSteps::selectRows(lstView(window), {2, 4});
        fixture.main.boxes.queueAnswer(QMessageBox::Ok);
        window->Remove();
        QCOMPARE(LogFixture::remaining(), (QList<qint64>{1, 3, 5}));
        // Current row 4 held entry 2. After entries 4 and 2 go, the rows read 5, 3, 1, and
        // currItem 3 points at entry 1.
        QCOMPARE(window->currItem, qint64(3));
        QCOMPARE(lstView(window)->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("1"));

        // The protected entry survives a removal of all rows.
        ListSteps::selectRows(lstView(window), {1, 2, 3});
        fixture.main.boxes.queueAnswer(QMessageBox::Ok);
        window->Remove();
        QCOMPARE(LogFixture::remaining(), (QList<qint64>{3}));
    }

    // After each step the detail view acts on the highlighted row, and only while one is highlighted.
    void commandsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1 after the step; 0: none
        QTest::addColumn<int>("page");
        QTest::newRow("open") << "open" << 1 << 1;
        QTest::newRow("click") << "click" << 3 << 1;
        QTest::newRow("keyboard move") << "key" << 4 << 1;
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0 << 1;
        QTest::newRow("reload") << "reload" << 1 << 1;
        QTest::newRow("removal") << "remove" << 3 << 1;
        QTest::newRow("page change") << "page" << 1 << 2;
        QTest::newRow("column change") << "columns" << 3 << 1;
    }
    void commandsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        QFETCH(int, page);
        LogFixture fixture;
        fixture.main.data.settings.perPageLog = 15;
        // 20 entries at 15 per page: page 1 holds 20 to 6, page 2 holds 5 to 1.
        for (int i = 1; i <= 20; ++i)
            LogFixture::add("admin", 2, QStringLiteral("事件%1").arg(i), "2024-06-10 08:00:00");
        frmLog* window = fixture.open(); // page 1: entries 20 down to 6
        RowListView* list = lstView(window);
        // performCommonStep handles open, click, key and ctrl-click, and returns false for the
        // other steps.
        if (ListSteps::performCommonStep(list, step)) {
            // opened, clicked, moved by key or Ctrl-clicked off
        } else if (step == u"reload") {
            ListSteps::clickRow(list, 3);
            // The reload puts the highlight back on row 1.
            frmShortCut::instance().item("m_Log(4)")->trigger(); // 刷新, as F5
        } else if (step == u"remove") {
            ListSteps::clickRow(list, 3);
            fixture.main.boxes.queueAnswer(QMessageBox::Ok);
            // Delete on the list removes the clicked entry after Ok, and the highlight stays at
            // row 3.
            ListSteps::pressKey(list, Qt::Key_Delete);
            QCOMPARE(LogFixture::remaining().size(), 19);
        } else if (step == u"page") {
            ListSteps::clickRow(list, 3);
            // Next goes to page 2 with row 1 highlighted.
            window->command("Next")->trigger();
        } else if (step == u"columns") {
            ListSteps::clickRow(list, 3);
            // The column chooser is accepted as it stands, and the highlight stays at row 3.
            ListSteps::acceptNextColumnChooser();
            window->command("selCol")->trigger();
        }
        QCOMPARE(window->currPage, qint64(page));
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        QCOMPARE(window->currItem, qint64(highlighted));
        QCOMPARE(ListSteps::selectedRowCount(list), highlighted > 0 ? 1 : 0);
        QCOMPARE(window->command("Detail")->isEnabled(), highlighted > 0);
        // The shortcut menu's m_Log(0) follows the same rule as the Detail command.
        QCOMPARE(frmShortCut::instance().item("m_Log(0)")->isEnabled(), highlighted > 0);
        QCOMPARE(window->command("Remove")->isEnabled(), highlighted > 0);
        // Detail is triggered in every case but opens only with a row highlighted; its field 0
        // then shows that row's ID.
        window->command("Detail")->trigger();
        QCOMPARE(window->showDetail, highlighted > 0);
        if (highlighted > 0)
            QCOMPARE(control<QLineEdit>(window->detailWindow(), "txt", 0)->text(),
                     ListSteps::cellText(list, highlighted, 0));
    }

    void juniorCannotRemove() {
        // Neither the Delete key nor a direct Remove() call shows a box or removes the entry for a
        // JuniorOperator.
        LogFixture fixture(JuniorOperator);
        LogFixture::add("admin", 1, "事件", "2024-06-10 08:00:00");
        frmLog* window = fixture.open();
        QCOMPARE(ListSteps::rowCount(lstView(window)), 1);
        const qsizetype boxes = fixture.main.boxes.shown().size();
        lstView(window)->setFocus();
        QTest::keyClick(lstView(window), Qt::Key_Delete);
        window->Remove();
        QCOMPARE(fixture.main.boxes.shown().size(), boxes);
        QCOMPARE(LogFixture::remaining().size(), 1);
        QVERIFY(!window->command("Remove")->isEnabled());
        // For a junior the keyword box is read-only and holds the user's own name, and the Event
        // search is off.
        QVERIFY(control<QLineEdit>(window, "txtKeyWord")->isReadOnly());
        QCOMPARE(control<QLineEdit>(window, "txtKeyWord")->text(), QStringLiteral("admin"));
        QVERIFY(!window->searchTypeItem("Event")->isEnabled());
    }

    void detailStepsThroughThePage() {
        LogFixture fixture;
        LogFixture::add("admin", 1, "1", "2024-06-10 08:00:00");
        LogFixture::add("zhang", 2, "警告内容", "2024-06-10 09:00:00");
        LogFixture::add("li", 3, "错误内容", "2024-06-10 10:00:00");
        // Detail fields: 0 the ID, 2 the user, 3 the event, 4 the type as text. The first detail
        // shows entry 3, an error.
        frmLog* window = fixture.open(); // rows: 3 2 1
        window->command("Detail")->trigger();
        frmLogDetail* detail = window->detailWindow();
        QVERIFY(detail && detail->isVisible() && window->showDetail);
        QCOMPARE(control<QLineEdit>(detail, "txt", 0)->text(), QStringLiteral("3"));
        QCOMPARE(control<QLineEdit>(detail, "txt", 4)->text(), QStringLiteral("错误"));
        QCOMPARE(control<QLineEdit>(detail, "txt", 2)->text(), QStringLiteral("li"));
        QVERIFY(!detail->command("Previous")->isEnabled());
        QVERIFY(detail->command("feedBack")->isEnabled());
        // While the detail is open the list allows a single selection only; Escape restores
        // extended selection.
        QCOMPARE(lstView(window)->selectionMode(), QAbstractItemView::SingleSelection);

        QTest::keyClick(detail, Qt::Key_Left, Qt::AltModifier); // nothing above the first row
        QCOMPARE(window->currItem, qint64(1));
        // Alt+Down steps to row 2, the warning.
        QTest::keyClick(detail, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(control<QLineEdit>(detail, "txt", 4)->text(), QStringLiteral("警告"));
        detail->command("Next")->trigger();
        QCOMPARE(window->currItem, qint64(3));
        // Entry 1's event shows as "1" in the detail, unlike the list cell, which shows the login
        // it stands for.
        QCOMPARE(control<QPlainTextEdit>(detail, "txt", 3)->toPlainText(), QStringLiteral("1"));
        QCOMPARE(control<QLineEdit>(detail, "txt", 4)->text(), QStringLiteral("消息"));
        QVERIFY(!detail->command("Next")->isEnabled());
        // feedBack is offered for warnings and errors only, and entry 1 is a message.
        QVERIFY(!detail->command("feedBack")->isEnabled());
        QCOMPARE(ListSteps::selectedRowCount(lstView(window)), 1);

        // A click on a row with the window open shows that entry in it.
        ListSteps::clickRow(lstView(window), 1);
        // Row 1 is entry 3.
        QCOMPARE(control<QLineEdit>(detail, "txt", 0)->text(), QStringLiteral("3"));

        QTest::keyClick(detail, Qt::Key_Escape);
        QVERIFY(!window->showDetail);
        QCOMPARE(lstView(window)->selectionMode(), QAbstractItemView::ExtendedSelection);

        // Closing the viewer closes its detail and search windows.
        window->lstView_DblClick();
        window->openSeniorSearch();
        QVERIFY(window->seniorSearchOpened);
        frmLogSearch* search = window->searchWindow();
        window->close();
        QVERIFY(!detail->isVisible());
        QVERIFY(!search->isVisible());
    }

    void aLateClickLeavesTheMinimisedLogDown() {
        // A click that waited while the list was being answered reaches the log after
        // the user minimised it with its detail: the detail follows the row, and the log
        // does not ask for the keys, which would make the window manager bring the
        // minimised windows back.
        LogFixture fixture;
        LogFixture::add("admin", 1, "登录", "2024-06-10 08:00:00");
        LogFixture::add("admin", 1, "退出", "2024-06-10 09:00:00");
        frmLog* window = fixture.open(); // rows: 2 1
        window->command("Detail")->trigger();
        frmLogDetail* detail = window->detailWindow();
        detail->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(detail));
        window->showMinimized();
        detail->showMinimized();
        // Records every change of focus window during the clicks, so the check below sees focus
        // that was taken and lost again.
        QSignalSpy activated(qApp, &QGuiApplication::focusWindowChanged);
        for (int click = 0; click < 2; ++click) { // the highlight moves to the row, then stays on it
            ListSteps::clickRow(lstView(window), 2);
            QCoreApplication::processEvents();
            QCOMPARE(control<QLineEdit>(detail, "txt", 0)->text(), QStringLiteral("1"));
        }
        // The windows' own showing may still move the focus late on a busy machine;
        // what must not happen is the log taking it.
        for (const QList<QVariant>& change : std::as_const(activated))
            QVERIFY(change.at(0).value<QWindow*>() != window->windowHandle());
        QVERIFY(QGuiApplication::focusWindow() != window->windowHandle());
    }

    void feedbackSendsWarningsAndErrors() {
        // A FeedBack window that does nothing and a desktop that only records opened URLs keep the
        // feedback inside the test.
        frmMain::registerWindow(frmMain::Window::FeedBack, [](frmMain*) {});
        RecordingDesktop desktop;
        LogFixture fixture;
        LogFixture::add("admin", 1, "消息", "2024-06-10 08:00:00");
        LogFixture::add("admin", 2, "警告内容", "2024-06-10 09:00:00");
        LogFixture::add("admin", 3, "错误内容", "2024-06-10 10:00:00");
        frmLog* window = fixture.open(); // rows: 3 2 1
        // Row 3 is entry 1, a message: there is nothing to send, so a box explains and no URL
        // opens.
        ListSteps::selectRows(lstView(window), {3});
        window->feedBack();
        QCOMPARE(fixture.main.boxes.texts().last(),
                 QStringLiteral(
                     "没有找到需要反馈的日志信息！提示：只有警告或错误类型的日志，才需要反馈给开发者。"));
        QVERIFY(desktop.openedUrls().isEmpty());

        ListSteps::selectRows(lstView(window), {1, 2, 3});
        QVERIFY(window->command("feedBack")->isEnabled());
        window->feedBack();
        QCOMPARE(desktop.openedUrls().size(), 1);
        // The decoded content lists the error, then the warning, top row first, and leaves the
        // message out.
        const QString content = QUrlQuery(desktop.openedUrls().first())
                                    .queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded);
        QCOMPARE(content,
                 QStringLiteral("·[日志类型]错误  [时间]2024-06-10 10:00:00  [事件内容]错误内容\\n"
                                "·[日志类型]警示  [时间]2024-06-10 09:00:00  [事件内容]警告内容\\n"));
    }

    // The advanced search's conditions, each bound, both time bounds included.
    void searchConditions_data() {
        QTest::addColumn<int>("logType");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("nothing") << 0 << ""
                                 << ""
                                 << ""
                                 << "" << QList<qint64>{4, 3, 2, 1};
        QTest::newRow("warnings") << 2 << ""
                                  << ""
                                  << ""
                                  << "" << QList<qint64>{2};
        QTest::newRow("errors") << 3 << ""
                                << ""
                                << ""
                                << "" << QList<qint64>{3};
        QTest::newRow("user part") << 0 << "dm"
                                   << ""
                                   << ""
                                   << "" << QList<qint64>{3, 1};
        QTest::newRow("underscore is literal") << 0 << "_"
                                               << ""
                                               << ""
                                               << "" << QList<qint64>{4};
        QTest::newRow("percent is literal") << 0 << ""
                                            << "%"
                                            << ""
                                            << "" << QList<qint64>{2};
        // Entry 2 lies exactly at this midnight and is included.
        QTest::newRow("from, inclusive") << 0 << ""
                                         << ""
                                         << "2024-06-10 00:00:00"
                                         << "" << QList<qint64>{4, 3, 2};
        QTest::newRow("to, inclusive") << 0 << ""
                                       << ""
                                       << ""
                                       << "2024-06-10 09:30:00" << QList<qint64>{3, 2, 1};
        // A bound at midnight still holds entry 2, written at 00:00:00.
        QTest::newRow("to midnight") << 0 << ""
                                     << ""
                                     << ""
                                     << "2024-06-10 00:00:00" << QList<qint64>{2, 1};
        QTest::newRow("one moment") << 0 << ""
                                    << ""
                                    << "2024-06-10 00:00:00"
                                    << "2024-06-10 00:00:00" << QList<qint64>{2};
        QTest::newRow("all together") << 3 << "adm"
                                      << "位置"
                                      << "2024-06-10 09:00:00"
                                      << "2024-06-10 10:00:00" << QList<qint64>{3};
    }
    void searchConditions() {
        QFETCH(int, logType);
        QFETCH(QString, user);
        QFETCH(QString, event);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, expected);
        // Entries: 1 admin message on 2024-06-09; 2 zhang warning with "50%" at midnight of
        // 2024-06-10; 3 admin error at 09:30; 4 li_ming at 23:59:59.
        LogFixture fixture(SuperAdministrator);
        LogFixture::add("admin", 1, "登录系统", "2024-06-09 08:00:00");
        LogFixture::add("zhang", 2, "折扣50%通知", "2024-06-10 00:00:00");
        LogFixture::add("admin", 3, "错误位置:x", "2024-06-10 09:30:00");
        LogFixture::add("li_ming", 1, "备份数据", "2024-06-10 23:59:59");
        LogSearchQuery search;
        search.logType = logType;
        search.userName = user;
        search.event = event;
        if (!from.isEmpty())
            search.from = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!to.isEmpty())
            search.to = QDateTime::fromString(to, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(queryIds(LogQuery::ofSearch(search)), expected);
    }

    void searchWindowHandsItsQueryOver() {
        LogFixture fixture;
        LogFixture::add("admin", 1, "登录系统", "2024-06-09 08:00:00");
        LogFixture::add("admin", 1, "备份数据", "2024-06-10 09:00:00");
        LogFixture::add("admin", 2, "备份失败", "2024-06-10 10:00:00");
        frmLog* window = fixture.open();
        // Filter 3 is chosen first; the search's result then resets the combo box to index 0.
        LogFixture::chooseFilter(window, 3);
        window->openSeniorSearch();
        frmLogSearch* search = window->searchWindow();
        // The content is trimmed and its apostrophe dropped, as checked after the search.
        control<QLineEdit>(search, "txtContent")->setText(QStringLiteral(" 备'份 "));
        control<OptionalDateEdit>(search, "D_2")->setChecked(true);
        control<OptionalDateEdit>(search, "D_2")->setDate(kToday);
        control<QTimeEdit>(search, "T_2")->setTime(QTime(9, 0));
        control<QPushButton>(search, "cmdOk")->click();
        QCOMPARE(control<QLineEdit>(search, "txtContent")->text(), QStringLiteral("备份"));
        // Entry 3 also holds 备份 but lies at 10:00, after the 09:00 bound set through D_2 and T_2,
        // so only entry 2 is listed.
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{2}));
        QCOMPARE(control<QComboBox>(window, "comSelect")->currentIndex(), 0);
        QVERIFY(search->isVisible());
        // Paging and F5 keep the handed-over query; a filter leaves it.
        window->showListAt(1);
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{2}));
        LogFixture::chooseFilter(window, 0);
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{3, 2, 1}));
        // Clear unchecks the date but keeps its day, and resets the time to midnight.
        search->cmdClear_Click();
        QVERIFY(!control<OptionalDateEdit>(search, "D_2")->isChecked());
        QCOMPARE(control<OptionalDateEdit>(search, "D_2")->date(), kToday);
        QCOMPARE(control<QTimeEdit>(search, "T_2")->time(), QTime(0, 0));
        // Cancel hides the search, and the viewer knows it is closed.
        QVERIFY(window->seniorSearchOpened);
        control<QPushButton>(search, "cmdCancel")->click();
        QVERIFY(!search->isVisible());
        QVERIFY(!window->seniorSearchOpened);
    }

    // The export window is handed the list as it stands: the user's own entries
    // under the filter shown, the first entry first.
    void exportTakesTheListShown() {
        // A level 1 user "a": filter 2 lists a's entries of today, 4 and 3.
        LogFixture fixture(1, QStringLiteral("a"));
        LogFixture::add("a", 1, "登录系统", "2024-06-09 08:00:00");
        LogFixture::add("admin", 1, "修改密码", "2024-06-10 08:00:00");
        LogFixture::add("a", 2, "保存项目", "2024-06-10 09:00:00");
        LogFixture::add("a", 1, "退出系统", "2024-06-10 11:00:00");
        auto exported = std::make_shared<std::vector<qint64>>();
        // The exporter records the IDs of the list the dialog was handed, read through that list's
        // own source.
        frmOutData::registerExporter(frmOutData::List::Log, [exported](frmOutData* dialog) {
            *exported = dialog->listSource().rowIds(TestDataFile::current().db());
            return true;
        });
        frmLog* window = fixture.open();
        LogFixture::chooseFilter(window, 2);
        QCOMPARE(LogFixture::listed(window), (QList<qint64>{4, 3}));
        // Queued so that OK is pressed on the export dialog once the event loop runs inside
        // OutData.
        QTimer::singleShot(0, [] { control<QPushButton>(frmOutData::instance(), "cmdOK")->click(); });
        window->OutData();
        // The export holds the same two entries as the list, oldest first.
        QCOMPARE(*exported, (std::vector<qint64>{3, 4}));
    }
};

QTEST_MAIN(tst_LogViewer)
#include "tst_logviewer.moc"
