/*
 * Checks that LogSearchIndex, the operation log held in memory, returns exactly the entry IDs that
 * the SQL condition built by LogListQuery selects. Each test fills the Log table of a TestDataFile
 * and builds an index over a function that returns that file's database. It waits until the index
 * is ready, then for every case turns a LogQuery into a filter with LogListQuery::indexFilter and
 * compares matchingIds with a SELECT of the same condition ordered by ID. Later tests change the
 * table through the same connection, inside transactions, through a second connection of the
 * program and through another program. They check whether the index follows row by row or stands
 * aside and reads the log again, and that queries it cannot answer get no filter or no IDs.
 */
#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "LogSearchQuery.h"
#include "OtherCopy.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"

#include <QtTest>

// The operation log held in memory must answer the log viewer's filters and
// quick search exactly as their queries do, and keep doing so while entries are
// written, changed and removed, by this program or by another one.
class tst_LogSearchIndex : public QObject {
    Q_OBJECT

    struct Case {
        // Held as a plain int so the three LogListQuery list modes can be looped over in one
        // initializer list.
        int listMode;
        QString user;  // the user of "自己的"
        QString owner; // the own-entries rule below level 3; empty for none
        // The column the quick search looks in, "userName" or "Event".
        QString field;
        // The quick-search word; the null QString case stands for no word typed.
        QString word;
    };

    // The three filters the index answers, with and without the rule below level
    // 3, both search columns and words in both letter cases, Chinese, the LIKE
    // wildcards and escape, apostrophes and letters outside ASCII.
    static QList<Case> cases() {
        // Upper- and lower-case pairs check case folding against the database. "%", "_" and "\\"
        // check LIKE's wildcards and escape against however the query treats them. "tail" and "a"
        // reach the text after the NUL character in the two entries addMixedEntries writes by
        // script. "不存在" is a word no entry holds.
        const QStringList words = {QString(),
                                   QStringLiteral("登录"),
                                   QStringLiteral("登录系统"),
                                   QStringLiteral("login"),
                                   QStringLiteral("LOGIN"),
                                   QStringLiteral("LoGiN ok"),
                                   QStringLiteral("%"),
                                   QStringLiteral("50%"),
                                   QStringLiteral("_"),
                                   QStringLiteral("a_b"),
                                   QStringLiteral("\\"),
                                   QStringLiteral("a\\b"),
                                   QStringLiteral("'"),
                                   QStringLiteral("it's"),
                                   QStringLiteral("ä"),
                                   QStringLiteral("Ä"),
                                   QStringLiteral("ａ"),
                                   QStringLiteral("Ａ"),
                                   QStringLiteral("tail"),
                                   QStringLiteral("1"),
                                   QStringLiteral("a"),
                                   QStringLiteral("不存在")};
        // 3 modes × 3 owners × 2 columns × 22 words give 396 cases, each compared in full by
        // verifyAgreement.
        QList<Case> all;
        for (const int mode :
             {int(LogListQuery::AllEntries), int(LogListQuery::WithoutLogins), int(LogListQuery::Own)}) {
            // The owners are none, a short name found inside other names ("a" in "admin", "ba",
            // "back\\slash"), and an upper-case non-ASCII name whose lower-case form "änne" is
            // also written.
            for (const QString& owner : {QString(), QStringLiteral("a"), QStringLiteral("ÄNNE")}) {
                for (const QString& field : {QStringLiteral("userName"), QStringLiteral("Event")}) {
                    // The user is always the upper-case "ADMIN", while the entries hold "admin"
                    // and "Admin", so the own-entries mode compares names across letter case.
                    for (const QString& word : words)
                        all << Case{mode, QStringLiteral("ADMIN"), owner, field, word};
                }
            }
        }
        return all;
    }

    static LogQuery queryOf(const Case& c) {
        // 2024-06-10 is the day add() stamps on its entries.
        LogQuery query = LogListQuery::listQuery(c.listMode, c.field, c.word, c.user, QDate(2024, 6, 10));
        // ownerName is assigned after listQuery, so each owner rule is combined with every one of
        // the three modes.
        query.ownerName = c.owner;
        return query;
    }

    // Used as the failure message, so a mismatch names its mode, owner, column and word.
    static QString describe(const Case& c) {
        return QStringLiteral("mode %1 owner '%2' %3 '%4'").arg(c.listMode).arg(c.owner, c.field, c.word);
    }

    // The database's answer for a query: the same condition and bound values the viewer uses, in
    // ascending ID order, the order matchingIds must also give.
    static std::vector<qint64> fromDatabase(const LogQuery& query) {
        std::vector<qint64> ids;
        const OwnedQuery sql = LogListQuery::sqlCondition(query);
        TestDataFile::current().db().forEachRowView(QStringLiteral("SELECT ID FROM Log WHERE ") +
                                                        sql.condition() + QStringLiteral(" ORDER BY ID"),
                                                    sql.values(), [&ids](const RowView& row) {
                                                        ids.push_back(row.integer(0));
                                                        // Returning true asks forEachRowView for the next
                                                        // row.
                                                        return true;
                                                    });
        return ids;
    }

    // Every case answered from memory equals the query's answer.
    static void verifyAgreement(LogSearchIndex& index) {
        // While the index is not ready, matchingIds gives no answer, so every case would fail on
        // that alone.
        QVERIFY(index.waitUntilReady());
        for (const Case& c : cases()) {
            const LogQuery query = queryOf(c);
            // Every case here must be answerable from memory, so a missing filter fails instead of
            // falling back to the database.
            const auto filter = LogListQuery::indexFilter(query);
            QVERIFY2(filter, qPrintable(describe(c)));
            const auto held = index.matchingIds(*filter);
            QVERIFY2(held, qPrintable(describe(c)));
            // Comparing the vectors checks both the set of IDs and their ascending order.
            QVERIFY2(*held == fromDatabase(query), qPrintable(describe(c)));
        }
    }

    // Writes a message entry (type 1) at 2024-06-10 09:00:00. The user and event are bound, so
    // apostrophes and backslashes reach the table unchanged.
    static void add(const QString& user, const QString& event) {
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                           "VALUES ('2024-06-10 09:00:00', ?, 1, ?)"),
            {user, event});
    }

    // Writes two entries per event, 36 in all, then two by script that hold a NUL character: 38
    // rows per call.
    static void addMixedEntries() {
        const QStringList users = {
            QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("a"),
            QStringLiteral("ba"),    QStringLiteral("张伟"),  QStringLiteral("O'Brien"),
            QStringLiteral("x_y"),   QStringLiteral("50%"),   QStringLiteral("back\\slash"),
            QStringLiteral("ÄNNE"),  QStringLiteral("änne")};
        const QStringList events = {QStringLiteral("登录系统"),
                                    QStringLiteral("退出系统"),
                                    QStringLiteral("1"),
                                    QStringLiteral("注销"),
                                    QStringLiteral("登录系统成功"),
                                    QStringLiteral("LOGIN ok"),
                                    QStringLiteral("login OK"),
                                    QStringLiteral("保存项目『ZB01』的抽签结果"),
                                    QStringLiteral("完成 50% 的备份"),
                                    QStringLiteral("a_b"),
                                    QStringLiteral("axb"),
                                    QStringLiteral("a\\b"),
                                    QStringLiteral("it's done"),
                                    QStringLiteral("Ärger"),
                                    QStringLiteral("ärger"),
                                    QStringLiteral("ＡＢＣ"),
                                    QStringLiteral("ａｂｃ"),
                                    QString()};
        // Each event is written by user i mod 11 and by user (i + 3) mod 11. For i = 9, "ÄNNE" and
        // "Admin" both write "a_b", so names and texts meet in many combinations.
        for (int i = 0; i < events.size(); ++i) {
            add(users.at(i % users.size()), events.at(i));
            add(users.at((i + 3) % users.size()), events.at(i));
        }
        // LIKE reads a text up to a first NUL character (a file from elsewhere: the program's
        // own commits refuse such a text).
        TestDataFile::current().db().executeScript(
            QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                           "VALUES ('2024-06-10 10:00:00', 'a', 3, 'head' || char(0) || 'tail');"
                           "INSERT INTO Log (theTime, userName, theType, Event) "
                           "VALUES ('2024-06-10 10:00:00', 'a' || char(0) || 'tail', 3, 'x');"));
    }

    // Entries of every type over two days, the seconds at the edges of a range,
    // and a type the viewer does not know.
    static void addTypesAndTimes() {
        // Six times run from the last second of 2024-06-09 to the first of 2024-06-11, with
        // 08:30:00 and 08:30:01 as the edges for the range cases.
        const char* const times[] = {"2024-06-09 23:59:59", "2024-06-10 00:00:00", "2024-06-10 08:30:00",
                                     "2024-06-10 08:30:01", "2024-06-10 23:59:59", "2024-06-11 00:00:00"};
        // type counts 0 to 17 over the 18 rows, and theType takes type % 5, so types 0 to 4 occur.
        // For example, type 7 is Zhang_wei at 2024-06-10 08:30:00 with theType 2 and "备份数据 Backup
        // 7".
        int type = 0;
        for (const char* time : times) {
            for (const char* user : {"admin", "Zhang_wei", "李娜"}) {
                TestDataFile::current().db().execute(
                    QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QString::fromLatin1(time), QString::fromUtf8(user), type % 5,
                     QStringLiteral("备份数据 Backup ") + QString::number(type)});
                ++type;
            }
        }
    }

    // A log is read in one piece, or in parts on several threads whose user names
    // and event texts are put together.
    static void addReadings() {
        // The value is passed to the LogSearchIndex constructor. 8 is far below the row counts
        // these tests write, while "one read" passes the class's own kLeastEntriesPerPart.
        QTest::addColumn<qint64>("leastEntriesPerPart");
        QTest::newRow("one read") << LogSearchIndex::kLeastEntriesPerPart;
        QTest::newRow("in parts") << qint64(8);
    }

private slots:
    void advancedSearchAnswersAsTheQueryDoes_data() { addReadings(); }
    // The advanced search answered from memory finds the query's entries, in its order.
    void advancedSearchAnswersAsTheQueryDoes() {
        QFETCH(qint64, leastEntriesPerPart);
        struct Advanced {
            const char* what;
            int logType;
            const char* user;
            const char* event;
            const char* from;
            const char* to;
            const char* owner;
            // Whether any entry is found, so that no case agrees only on finding nothing.
            bool found;
        };
        // In "everything at once", the theType 2 rows are types 2, 7, 12 and 17. Type 2 is by 李娜
        // and type 17 falls on 2024-06-11, so only Backup 7 (Zhang_wei) and Backup 12 (admin, at
        // the 23:59:59 bound itself) match. In the last case no entry by admin holds "zhang", so
        // nothing is found.
        const Advanced cases[] = {
            {"nothing asked", 0, "", "", "", "", "", true},
            {"messages", 1, "", "", "", "", "", true},
            {"warnings", 2, "", "", "", "", "", true},
            {"errors", 3, "", "", "", "", "", true},
            {"user, any case and a wildcard", 0, "ZHANG_", "", "", "", "", true},
            {"user in Chinese", 0, "李", "", "", "", "", true},
            {"event, letters without case", 0, "", "backup 1", "", "", "", true},
            {"event with a percent sign", 0, "", "50%", "", "", "", true},
            {"from a second, included", 0, "", "", "2024-06-10 08:30:00", "", "", true},
            {"to a second, included", 0, "", "", "", "2024-06-10 00:00:00", "", true},
            {"one moment", 0, "", "", "2024-06-10 08:30:01", "2024-06-10 08:30:01", "", true},
            {"a range the wrong way round", 0, "", "", "2024-06-11 00:00:00", "2024-06-10 00:00:00", "",
             false},
            {"everything at once", 2, "a", "备份", "2024-06-09 12:00:00", "2024-06-10 23:59:59", "", true},
            {"own entries below level 3", 0, "", "backup", "2024-06-10 00:00:00", "", "ADMIN", true},
            {"another user's name below level 3", 0, "zhang", "", "", "", "admin", false},
        };
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        addMixedEntries();
        addTypesAndTimes();
        // The index gets a function returning the current test file's database rather than the
        // database itself, and the row's part size.
        LogSearchIndex index([] { return &TestDataFile::current().db(); }, leastEntriesPerPart);
        QVERIFY(index.waitUntilReady());
        // An empty text means no bound, so the search's optional stays unset.
        const auto time = [](const char* text) {
            return *text ? std::optional(QDateTime::fromString(QString::fromLatin1(text),
                                                               QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                         : std::nullopt;
        };
        for (const Advanced& c : cases) {
            LogSearchQuery search;
            search.logType = c.logType;
            search.userName = QString::fromUtf8(c.user);
            search.event = QString::fromUtf8(c.event);
            search.from = time(c.from);
            search.to = time(c.to);
            LogQuery query = LogQuery::ofSearch(search);
            // As in queryOf, ownerName is set after the query is built; only the last two cases
            // give one.
            query.ownerName = QString::fromUtf8(c.owner);
            const auto filter = LogListQuery::indexFilter(query);
            QVERIFY2(filter, c.what);
            const auto held = index.matchingIds(*filter);
            QVERIFY2(held, c.what);
            QVERIFY2(*held == fromDatabase(query), c.what);
            // found guards against a case that agrees only because both answers are empty.
            QVERIFY2(held->empty() != c.found, c.what);
        }
    }

    // A time the copy cannot order as the database orders texts leaves the
    // search by time to the database; the list still shows the query's entries.
    void oddTimesAreLeftToTheDatabase() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        addTypesAndTimes();
        // Two rows whose times are not in the yyyy-MM-dd HH:mm:ss form, one without leading zeros
        // and one an integer, and with no theType given.
        data.db().execute(QStringLiteral("INSERT INTO Log (theTime, userName, Event) VALUES "
                                         "('2024-6-10 9:00', 'admin', 'x'), (20240610, 'admin', 'y')"));
        LogSearchQuery search;
        search.from = QDateTime(QDate(2024, 6, 10), QTime(0, 0));
        const LogQuery byTime = LogQuery::ofSearch(search);
        // Here the index is the session's shared copy, the same object handed to countRows below,
        // rather than one owned by the test.
        QVERIFY(data.session().copy<LogSearchIndex>().waitUntilReady());
        // The filter exists, but the index declines with an empty answer because the log now holds
        // times it cannot compare.
        QVERIFY(!data.session().copy<LogSearchIndex>().matchingIds(*LogListQuery::indexFilter(byTime)));
        // Given both the database and the declined index, countRows still returns the query's own
        // count.
        QCOMPARE(LogListQuery::countRows(data.db(), data.session().copy<LogSearchIndex>(), byTime),
                 qint64(fromDatabase(byTime).size()));
        // Without the time the copy answers.
        search.from.reset();
        // With only a type asked, the same index answers, although the odd times are still in the
        // log.
        search.logType = 1;
        QVERIFY(data.session().copy<LogSearchIndex>().matchingIds(
            *LogListQuery::indexFilter(LogQuery::ofSearch(search))));
        data.session().copy<LogSearchIndex>().forget();
    }

    void answersAsTheQueryDoes_data() { addReadings(); }
    void answersAsTheQueryDoes() {
        QFETCH(qint64, leastEntriesPerPart);
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        // Twice, so that the same names and texts come in several parts.
        addMixedEntries();
        addMixedEntries();
        // verifyAgreement runs all 396 cases over the 76 entries written above.
        LogSearchIndex index([] { return &TestDataFile::current().db(); }, leastEntriesPerPart);
        verifyAgreement(index);
    }

    void queriesItCannotAnswerAreLeftToTheDatabase() {
        const QDate today(2024, 6, 10);
        // The day's filters and words holding a NUL character.
        QVERIFY(!LogListQuery::indexFilter(LogListQuery::listQuery(LogListQuery::Today, {}, {}, {}, today)));
        QVERIFY(
            !LogListQuery::indexFilter(LogListQuery::listQuery(LogListQuery::OwnToday, {}, {}, {}, today)));
        QVERIFY(!LogListQuery::indexFilter(LogListQuery::listQuery(
            LogListQuery::AllEntries, QStringLiteral("Event"), QStringLiteral("a") + QChar(0), {}, today)));
        LogSearchQuery search;
        search.userName = QStringLiteral("a") + QChar(0);
        QVERIFY(!LogListQuery::indexFilter(LogQuery::ofSearch(search)));
    }

    void followsTheProgramsOwnChanges() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        addMixedEntries();
        // Built with the default part size.
        LogSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());

        // Written, changed (event, user), removed.
        add(QStringLiteral("a"), QStringLiteral("新的 LOGIN 记录"));
        add(QStringLiteral("新用户"), QStringLiteral("登录系统"));
        // The doubled apostrophe is SQL's escape, so the event becomes it's 50%.
        data.db().execute(QStringLiteral("UPDATE Log SET Event = 'it''s 50%' WHERE Event = 'axb'"));
        data.db().execute(QStringLiteral("UPDATE Log SET userName = 'ba' WHERE Event = '注销'"));
        data.db().execute(QStringLiteral("UPDATE Log SET Event = '登录系统' WHERE Event = 'LOGIN ok'"));
        data.db().execute(QStringLiteral("DELETE FROM Log WHERE Event LIKE '%ärger%'"));
        verifyAgreement(index);

        // A change rolled back is undone in memory too.
        {
            // The Transaction leaves its scope without commit, so both the insert and the deletion
            // are rolled back before verifyAgreement runs.
            Transaction transaction(data.db());
            add(QStringLiteral("admin"), QStringLiteral("回滚的 login"));
            data.db().execute(QStringLiteral("DELETE FROM Log WHERE userName = 'a'"));
            // Inside the transaction the index stands aside.
            QVERIFY(!index.matchingIds(LogSearchIndex::Filter()));
        }
        // The rolled-back rows must be gone from memory as well, with the deleted 'a' entries
        // back.
        verifyAgreement(index);

        // Removing every entry, then writing many at once.
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        // An emptied log must give no IDs for every case, as the database does.
        verifyAgreement(index);
        {
            Transaction transaction(data.db());
            // 40 calls write 1,520 entries that are committed at once.
            for (int i = 0; i < 40; ++i)
                addMixedEntries();
            transaction.commit();
        }
        verifyAgreement(index);
        // Changing every entry again and again leaves old texts behind, to be dropped. By
        // script: the entries with a NUL stay so, which the program's commits refuse.
        data.db().executeScript(QStringLiteral("UPDATE Log SET Event = Event || ID;"));
        // isReady staying true after each mass update shows the index followed the change in
        // memory instead of reading the log again.
        QVERIFY(index.isReady());
        data.db().executeScript(QStringLiteral("UPDATE Log SET Event = 'LOGIN ' || ID WHERE ID % 3 = 0;"));
        QVERIFY(index.isReady());
        data.db().executeScript(QStringLiteral("UPDATE Log SET Event = upper(Event) WHERE ID % 3 <> 0;"));
        verifyAgreement(index);
    }

    void reloadsAfterAnotherProgramsChange() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        addMixedEntries();
        LogSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());

        // A second Database object, opened on the same file with the built-in key, plays another
        // program here.
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        other.execute(
            QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                           "VALUES ('2024-06-10 11:00:00', 'Admin', 2, '用户 x 输入密码错误 LOGIN')"));
        // In the SQL text the backslash is single, so the new event is 50%_\, both LIKE wildcards
        // followed by a backslash.
        other.execute(QStringLiteral("UPDATE Log SET Event = '50%_\\' WHERE Event = '退出系统'"));
        other.execute(QStringLiteral("DELETE FROM Log WHERE userName = 'ba'"));
        other.close();

        // The change is seen at once: the index stands aside until it has read the log again.
        QVERIFY(!index.matchingIds(LogSearchIndex::Filter()));
        // verifyAgreement first waits until the index has read the log anew.
        verifyAgreement(index);
    }

    // A second connection of the program that shares its rows (the login's record, on a
    // thread of its own) is followed as the connection's own: its inserts, changes and
    // deletions are read row by row and the log is not read again. Another program's change
    // before, after or between them still has the whole log read anew.
    void theProgramsSecondConnectionIsFollowedAsItsOwn_data() {
        QTest::addColumn<QString>("writers"); // in turn: 's' the second connection, 'm' the
                                              // followed one, 'o' another program
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("the second connection") << "s" << false;
        QTest::newRow("second, followed, second") << "sms" << false;
        QTest::newRow("another program, then the second") << "os" << true;
        QTest::newRow("the second, then another program") << "so" << true;
        QTest::newRow("another program between two of the second") << "sos" << true;
    }
    void theProgramsSecondConnectionIsFollowedAsItsOwn() {
        QFETCH(QString, writers);
        QFETCH(bool, readAgain);
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        addMixedEntries();
        LogSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());
        Database second;
        // writingOpener opens the second connection the way the program opens its own writing
        // connection, which is what makes its rows count as the program's.
        data.db().writingOpener()(second);
        for (int i = 0; i < writers.size(); ++i) {
            // Each turn's event carries its turn number and the word LOGIN, so the quick-search
            // cases meet it.
            const QString event = QStringLiteral("第%1次 LOGIN").arg(i);
            if (writers.at(i) == u's') {
                Transaction transaction(second);
                second.execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                                              "VALUES ('2024-06-10 09:00:00', 'a', 1, ?)"),
                               {event});
                // The update renames the oldest entry to 'ba'. The deletion picks the newest entry
                // not by 'a', so the row just inserted by 'a' stays.
                second.execute(
                    QStringLiteral("UPDATE Log SET userName = 'ba' WHERE ID = (SELECT min(ID) FROM Log)"));
                second.execute(QStringLiteral(
                    "DELETE FROM Log WHERE ID = (SELECT max(ID) FROM Log WHERE userName <> 'a')"));
                transaction.commit();
            } else if (writers.at(i) == u'm') {
                add(QStringLiteral("admin"), event);
            } else {
                // The event is pasted into the SQL text, which works because it holds no
                // apostrophe. Requiring Committed makes sure a foreign change really happened.
                QCOMPARE(
                    OtherCopy::write(data.dataFile(), DataFileKey::builtIn(),
                                     QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) "
                                                    "VALUES ('2024-06-10 10:00:00', 'o', 1, '%1')")
                                         .arg(event)),
                    OtherCopy::Outcome::Committed);
            }
        }
        // The index is expected to have left its ready state exactly when another program wrote,
        // i.e. when it must read the whole log again.
        QCOMPARE(index.isReady(), !readAgain);
        verifyAgreement(index);
    }

    // The viewer's count and pages, answered from memory, are the query's.
    void pagesFromMemoryAreTheQuerysPages() {
        // Three calls write 114 entries.
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Log"));
        for (int i = 0; i < 3; ++i)
            addMixedEntries();
        QVERIFY(data.session().copy<LogSearchIndex>().waitUntilReady());
        // A word search in Event, no filter at all, and mode 1 with owner "a" and the user-name
        // word "a".
        for (const Case& c :
             {Case{0, {}, {}, QStringLiteral("Event"), QStringLiteral("login")},
              Case{0, {}, {}, QString(), QString()},
              Case{1, {}, QStringLiteral("a"), QStringLiteral("userName"), QStringLiteral("a")}}) {
            const LogQuery query = queryOf(c);
            // countRows is given the ready session index; its total must equal the database's row
            // count.
            const qint64 total =
                LogListQuery::countRows(data.db(), data.session().copy<LogSearchIndex>(), query);
            QCOMPARE(total, qint64(fromDatabase(query).size()));
            // With a page of 4, offset total - 1 yields a single row, the end of the list.
            for (const qint64 offset : {qint64(0), qint64(2), total - 1}) {
                QList<qint64> shown;
                LogListQuery::forEachPageRow(data.db(), data.session().copy<LogSearchIndex>(), query, total,
                                             offset, 4, {},
                                             [&shown](const RowView& row) { shown << row.integer(0); });
                // The expected page is read straight from the table, newest first, 4 rows from the
                // offset.
                QList<qint64> expected;
                const OwnedQuery sql = LogListQuery::sqlCondition(query);
                const RecordSet queried =
                    data.db().query(QStringLiteral("SELECT ID FROM Log WHERE ") + sql.condition() +
                                        QStringLiteral(" ORDER BY ID DESC LIMIT 4 OFFSET ?"),
                                    sql.values() << offset);
                for (qint64 row = 0; row < queried.rowCount(); ++row)
                    expected << queried.integer(row, QStringLiteral("ID"));
                QVERIFY2(shown == expected, qPrintable(describe(c)));
            }
        }
        data.session().copy<LogSearchIndex>().forget();
    }

    // One connection journals the register and the log apart: each index follows its own table.
    void theRegisterAndTheLogAreFollowedSideBySide() {
        TestDataFile data;
        // Both indexes read the same database. The supplier insert and the log insert then share
        // one committed transaction, while the two later changes each commit alone.
        SupplierSearchIndex suppliers([] { return &TestDataFile::current().db(); });
        LogSearchIndex log([] { return &TestDataFile::current().db(); });
        QVERIFY(suppliers.waitUntilReady());
        QVERIFY(log.waitUntilReady());
        {
            Transaction transaction(data.db());
            data.db().execute(
                QStringLiteral("INSERT INTO Supplier (Name, bigClass, Code) VALUES ('新公司', 1, 'N1')"));
            add(QStringLiteral("admin"), QStringLiteral("新公司已保存"));
            transaction.commit();
        }
        data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID = (SELECT min(ID) FROM Supplier)"));
        add(QStringLiteral("admin"), QStringLiteral("删除供应商"));

        const auto countOf = [](const QString& table) {
            return size_t(TestDataFile::current()
                              .db()
                              .query(QStringLiteral("SELECT count(*) AS n FROM ") + table)
                              .integer(0, QStringLiteral("n")));
        };
        // A default Filter asks for every row, so each count must equal its table's count(*).
        const auto heldSuppliers = suppliers.matchingIds(SupplierSearchIndex::Filter());
        const auto heldEntries = log.matchingIds(LogSearchIndex::Filter());
        QVERIFY(heldSuppliers && heldEntries);
        QCOMPARE(heldSuppliers->size(), countOf(QStringLiteral("Supplier")));
        QCOMPARE(heldEntries->size(), countOf(QStringLiteral("Log")));
    }
};

QTEST_MAIN(tst_LogSearchIndex)
#include "tst_logsearchindex.moc"
