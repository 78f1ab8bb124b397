/*
 * Checks that the program's store writers and the data file's gate agree on bounds. writerOf picks
 * the store call that adds row n to a table. RowBoundForTest lowers that table's row bound to the
 * current count plus two, the writer fills the table to it, gateRefusal must stay empty, and
 * nextRowRefused expects the third write to throw the refusal while the file digest stays
 * unchanged. The same pattern covers the highest ID (sqlite_sequence is seeded just below
 * kHighestId), the remembered-list bound, the rndCondition text bounds found by search, and the
 * shortening of log texts. A fixed clock is installed for the whole class.
 */
#include "AppError.h"
#include "ClassStore.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "LotValueStore.h"
#include "OperationLog.h"
#include "ProjectStore.h"
#include "PropertyValueStore.h"
#include "RecentValueStore.h"
#include "RegionStore.h"
#include "RememberedValueStore.h"
#include "SmallRegister.h"
#include "SupplierRecord.h"
#include "TestDataFile.h"
#include "UserAccounts.h"

#include <QFile>
#include <QtTest>
#include <functional>

// The program's own writers stop where the data file's gate does: a table filled through
// its writer to its bound (a lowered bound standing in for a large one) is taken back by
// the gate, and the next row is refused with the user's message, the file unchanged.
class tst_WriterBounds : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0))};

    using Writer = std::function<void(Database& db, int n)>;

    // The table name is double-quoted into the count query.
    static qint64 rowsOf(const Database& db, const QString& table) {
        return db.query(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table))
            .integer(0, QStringLiteral("n"));
    }

    // The SmallClass writer compares this with 0 to detect a table that has no rows.
    static qint64 firstId(const Database& db, const QString& table) {
        return db.query(QStringLiteral("SELECT min(ID) AS n FROM \"%1\"").arg(table))
            .integer(0, QStringLiteral("n"));
    }

    // Builds one value per editor column, in editorColumns order: 0 for the numeric columns listed
    // here and an empty string for the others. It then sets a name distinct per n, the lowest big
    // class, Enabled 1 and the found date for no date, and saves this as a new record.
    static void addSupplier(Database& db, int n) {
        static const QStringList numbers = {"bigClass", "smallClass", "Enabled",   "Star", "Province",
                                            "City",     "Money",      "moneyType", "Pro1", "Pro2",
                                            "Pro3",     "Pro4",       "Pro5",      "Pro6"};
        QVariantList values;
        for (const QString& column : SupplierRecord::editorColumns())
            values << (numbers.contains(column) ? QVariant(0) : QVariant(QString()));
        const QStringList& columns = SupplierRecord::editorColumns();
        values[columns.indexOf(QStringLiteral("Name"))] = QStringLiteral("供应商%1").arg(n);
        values[columns.indexOf(QStringLiteral("bigClass"))] = firstId(db, QStringLiteral("BigClass"));
        values[columns.indexOf(QStringLiteral("Enabled"))] = 1;
        values[columns.indexOf(QStringLiteral("foundDate"))] = SupplierRecord::foundDateValue(std::nullopt);
        // A save that returns any other outcome fails here, so a refusal past the bound has to
        // arrive as a thrown AppError for nextRowRefused to pass.
        QCOMPARE(SupplierRecord::save(db, std::nullopt, values), SupplierRecord::SaveOutcome::Stored);
    }

    // Each table's writer, adding row `n`.
    static Writer writerOf(const QString& table) {
        // Each table name maps to the store call the program uses; an unknown table gets an empty
        // function, which the slots check with QVERIFY(write).
        if (table == u"BigClass")
            return
                [](Database& db, int n) { ClassStore::addBigClass(db, QStringLiteral("大类%1").arg(n), n); };
        if (table == u"SmallClass")
            return [](Database& db, int n) {
                // The supplied file has no big class: the first small class brings its own.
                if (firstId(db, QStringLiteral("BigClass")) == 0)
                    ClassStore::addBigClass(db, QStringLiteral("大类"), 1);
                // The small class goes under the lowest big class ID, which exists once the branch
                // above has run.
                QVERIFY(ClassStore::addSmallClass(db, QStringLiteral("小类%1").arg(n),
                                                  firstId(db, QStringLiteral("BigClass")), n));
            };
        if (table == u"Province")
            return [](Database& db, int n) {
                QCOMPARE(RegionStore::addProvince(db, QStringLiteral("省%1").arg(n), n, nullptr),
                         RegionStore::Outcome::Done);
            };
        if (table == u"City")
            return [](Database& db, int n) {
                // Every city goes under the lowest Province ID, so the growing count is City's
                // alone.
                QCOMPARE(RegionStore::addCity(db, firstId(db, QStringLiteral("Province")),
                                              QStringLiteral("城%1").arg(n), n, nullptr),
                         RegionStore::Outcome::Done);
            };
        if (table == u"Pro3")
            return [](Database& db, int n) {
                // PropertyValueStore::add picks its list by number: 3 here for Pro3 and 7 below
                // for moneyType, as the test rows pair them.
                QVERIFY(PropertyValueStore::add(db, 3, QStringLiteral("值%1").arg(n)));
            };
        if (table == u"moneyType")
            return [](Database& db, int n) {
                QVERIFY(PropertyValueStore::add(db, 7, QStringLiteral("币%1").arg(n)));
            };
        if (table == u"Users")
            return [](Database& db, int n) {
                QCOMPARE(
                    UserAccounts::addAccount(db, QStringLiteral("用户%1").arg(n), 1, QStringLiteral("ab12")),
                    UserAccounts::Outcome::Done);
            };
        if (table == u"Supplier")
            return &addSupplier;
        if (table == u"CQ")
            return [](Database& db, int n) {
                QCOMPARE(LotDrawStore::addDraw(db, {QStringLiteral("抽签%1").arg(n), n, 1}),
                         LotDrawStore::Change::Done);
            };
        if (table == u"cqValue")
            return [](Database& db, int n) {
                // The value writer and the pick writer file every row under one draw name, so only
                // the row count grows with n.
                QCOMPARE(
                    LotValueStore::addValue(db, QStringLiteral("抽签"), {QStringLiteral("内容%1").arg(n), n}),
                    LotDrawStore::Change::Done);
            };
        if (table == u"cqHistory")
            return [](Database& db, int n) {
                LotHistoryStore::savePick(db, QStringLiteral("抽签"), QStringLiteral("内容%1").arg(n), true,
                                          QStringLiteral("admin"));
            };
        if (table == u"Basic")
            return [](Database& db, int n) {
                // Each n adds a new value under the Address key of Basic.
                RememberedValueStore::add(db, QStringLiteral("Address"), QStringLiteral("地点%1").arg(n));
            };
        if (table == u"Log")
            return [](Database& db, int n) {
                writeLogEntry(db, QStringLiteral("事件%1").arg(n), LogMessage, QStringLiteral("admin"),
                              currentDateTime());
            };
        return {};
    }

    // The next row through the writer: refused with `message`, nothing written.
    static void nextRowRefused(TestDataFile& data, const Writer& write, int n, const QString& message) {
        // The digest is taken first, so the comparison at the end proves the refused write left
        // nothing in the file, not merely that the row count held.
        const QByteArray before = data.fileDigest();
        try {
            write(data.db(), n);
            // Reached only if the writer returned without throwing.
            QFAIL("the row past the bound was written");
        } catch (const AppError& error) {
            // isRefusal sets bound refusals apart from other AppErrors, so an unrelated failure
            // cannot pass as the expected refusal.
            QVERIFY(DataFileRoom::isRefusal(error));
            QCOMPARE(error.description(), message);
        }
        QCOMPARE(data.fileDigest(), before);
    }

private slots:
    // The fixed clock serves every writer that stamps a time, such as the log entry and the
    // project save.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void writersStopAtTheRowBound_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("rowsName"); // as the refusal names the rows
        QTest::newRow("big classes") << "BigClass"
                                     << "大类";
        QTest::newRow("small classes") << "SmallClass"
                                       << "小类";
        QTest::newRow("provinces") << "Province"
                                   << "省份";
        QTest::newRow("cities") << "City"
                                << "城市";
        QTest::newRow("a property list") << "Pro3"
                                         << "属性值";
        QTest::newRow("money types") << "moneyType"
                                     << "币种";
        QTest::newRow("accounts") << "Users"
                                  << "用户";
        QTest::newRow("suppliers") << "Supplier"
                                   << "供应商";
        QTest::newRow("lots") << "CQ"
                              << "抽签";
        QTest::newRow("lot values") << "cqValue"
                                    << "抽签内容";
        QTest::newRow("lot picks") << "cqHistory"
                                   << "抽签记录";
        QTest::newRow("remembered values") << "Basic"
                                           << "记忆值";
    }

    void writersStopAtTheRowBound() {
        QFETCH(QString, table);
        QFETCH(QString, rowsName);
        TestDataFile data;
        const Writer write = writerOf(table);
        QVERIFY(write);
        // The bound is the rows already present plus two, so two writes reach it exactly whatever
        // the supplied file holds. For example, a table supplied with 31 rows gets bound 33.
        const qint64 bound = rowsOf(data.db(), table) + 2;
        const DataFileBounds::RowBoundForTest lowered(table, bound);

        write(data.db(), 1);
        write(data.db(), 2);
        QCOMPARE(rowsOf(data.db(), table), bound);
        // An empty gateRefusal means the file, filled exactly to its bound, still passes the gate.
        QCOMPARE(data.gateRefusal(), QString());

        // The message carries the rows' name and the bound, so with bound 33 it reads "…（33个）…".
        nextRowRefused(data, write, 3,
                       QStringLiteral("%1数量已达上限（%2个），无法再增加。").arg(rowsName).arg(bound));
        QCOMPARE(rowsOf(data.db(), table), bound);
    }

    // IDs: the last one the writers hand out is the highest the gate takes back.
    void writersStopAtTheHighestId_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("rowsName");
        QTest::newRow("suppliers") << "Supplier"
                                   << "供应商";
        QTest::newRow("big classes") << "BigClass"
                                     << "大类";
        QTest::newRow("the log") << "Log"
                                 << "日志";
    }

    void writersStopAtTheHighestId() {
        QFETCH(QString, table);
        QFETCH(QString, rowsName);
        TestDataFile data;
        const Writer write = writerOf(table);
        // sqlite_sequence holds the last ID AUTOINCREMENT handed out for each table. The old row
        // is deleted and replaced with kHighestId - 1, so the next insert gets exactly kHighestId.
        data.db().execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        data.db().execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                          {table, DataFileBounds::kHighestId - 1});

        write(data.db(), 1);
        QCOMPARE(data.db().lastInsertId(), DataFileBounds::kHighestId);
        QCOMPARE(data.gateRefusal(), QString());

        // The following insert would get kHighestId + 1, and the writer must refuse it before
        // anything is written.
        nextRowRefused(
            data, write, 2,
            QStringLiteral("%1的编号已用到本系统的上限（2000000000），无法再增加。").arg(rowsName));

        // A sequence past it is refused by the gate, as a row's ID past it is.
        // (A file from elsewhere: the program's own commits refuse such a sequence.)
        data.db().executeScript(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = '%2';")
                                    .arg(DataFileBounds::kHighestId + 1)
                                    .arg(table));
        // With the sequence set past the highest ID by a direct script, the gate must name the
        // value 2000000001 as out of range.
        QVERIFY2(data.gateRefusal().contains(QStringLiteral("2000000001超出本系统的范围")),
                 qPrintable(data.gateRefusal()));
    }

    // A remembered list holds what the program keeps of one key, however it is filled,
    // and a list brought in longer than that is refused by the gate.
    void rememberedListsStopAtTheirBound() {
        TestDataFile data;
        Database& db = data.db();
        const QString key = QStringLiteral("CopProperty");
        const qint64 most = DataFileBounds::kMostRememberedPerKey;
        {
            // The loop starts from the count already stored under the key and adds only the
            // missing values, all committed together; afterwards the list holds exactly most
            // values.
            Transaction fill(db);
            for (qint64 n = RememberedValueStore::values(db, key).size(); n < most; ++n)
                RememberedValueStore::add(db, key, QStringLiteral("性质%1").arg(n));
            fill.commit();
        }
        QCOMPARE(qint64(RememberedValueStore::values(db, key).size()), most);
        QCOMPARE(data.gateRefusal(), QString());
        // The writer ignores n, and the refusal message quotes 500 as the list's bound.
        nextRowRefused(
            data,
            [&key](Database& writer, int) {
                RememberedValueStore::add(writer, key, QStringLiteral("再一个"));
            },
            0, QStringLiteral("该列表的值数量已达上限（500个），请先删除不用的值。"));

        // Remembering as the editor does keeps the list at its bound; a value longer than a
        // list keeps is not remembered.
        RecentValueStore::rememberAllOrNothing(db, key, QStringLiteral("新的性质"), 500);
        // A 1001-character value is longer than a list keeps, so this call leaves the list as the
        // previous call left it.
        RecentValueStore::rememberAllOrNothing(db, key, QString(1001, u'长'), 500);
        // The list is still at most after 新的性质 was added, so remembering as the editor does makes
        // room by dropping an older value; the new value comes first.
        const auto values = RememberedValueStore::values(db, key);
        QCOMPARE(qint64(values.size()), most);
        QCOMPARE(values.front().name, QStringLiteral("新的性质"));

        // A file from elsewhere: the program's own commits refuse the row.
        db.executeScript(
            QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES ('%1', '多余', '');").arg(key));
        // The direct insert bypasses the stores, and the gate reports the 501 values by the key's
        // name.
        QCOMPARE(data.gateRefusal(),
                 QStringLiteral("记忆值列表“CopProperty”有501个值，超过本系统的上限500个。"));
        // What a window lists stays at the bound.
        QCOMPARE(qint64(RecentValueStore::names(db, key).size()), most);
        QCOMPARE(qint64(RememberedValueStore::values(db, key).size()), most);
    }

    // A draw's conditions grow with what was typed into the draw window: their stored
    // query and text stop where the gate's bound does. `typed` makes conditions whose
    // column grows with its argument: a label the text alone carries, or "%" that the
    // query holds escaped, twice.
    void conditionTextsStopAtTheirBound_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("the conditions' query")
            << "SQL"
            << "抽取条件的查询语句超过本系统的上限（100000个字），无法保存。";
        QTest::newRow("the conditions' text") << "TXT"
                                              << "抽取条件的文字超过本系统的上限（100000个字），无法保存。";
    }

    void conditionTextsStopAtTheirBound() {
        QFETCH(QString, column);
        QFETCH(QString, message);
        TestDataFile data;
        // The drafts below list supplier ID 1, so a register is added before any save.
        addSmallRegister();
        const bool query = column == u"SQL";
        // For the query, size '%' characters go into the memo condition's text. For the text, size
        // characters form the first custom condition's label with the text fixed. Either way, the
        // stored column grows with size.
        const auto conditions = [query](int size) {
            DrawConditions made;
            TextCondition& typed = query ? made.match.memo : made.match.custom[0];
            typed.ticked = true;
            typed.text = query ? QString(size, u'%') : QStringLiteral("甲");
            typed.label = query ? QString() : QString(size, u'名');
            return made;
        };
        const auto stored = [&](int size) {
            return (query ? conditions(size).storedQuery() : conditions(size).storedText()).size();
        };
        const qint64 most = DataFileBounds::mostText(QStringLiteral("rndCondition"), column).most;
        // The largest size whose column stays within the bound.
        int size = 1;
        // Binary search: step starts at 2^17 and halves, and size grows by step only while the
        // stored length stays within most. Size therefore ends as the largest value that fits, up
        // to 2^18.
        for (int step = 1 << 17; step > 0; step /= 2) {
            if (stored(size + step) <= most)
                size += step;
        }
        // One size step may add more than one stored character, so the fit can stop short of most;
        // this requires it to reach most - 1 or most.
        QVERIFY(stored(size) > most - 2);
        const auto save = [&](Database& db, int n) {
            ProjectStore::Draft draft;
            draft.number = QStringLiteral("P%1").arg(n);
            draft.title = QStringLiteral("项目");
            // Save 1 stores the largest fitting conditions; save 2 adds one to the size and so
            // goes past the bound.
            draft.conditions = conditions(n == 1 ? size : size + 1);
            draft.suppliers = {1};
            QCOMPARE(ProjectStore::save(db, draft, currentDateTime(), QStringLiteral("admin")),
                     ProjectStore::Outcome::Saved);
        };

        save(data.db(), 1);
        // The newest row's column length must equal what storedQuery or storedText gave, so the
        // save writes that text as built, with nothing added or cut.
        QCOMPARE(
            data.db()
                .query(QStringLiteral("SELECT length(%1) AS n FROM rndCondition ORDER BY ID DESC LIMIT 1")
                           .arg(column))
                .integer(0, QStringLiteral("n")),
            stored(size));
        QCOMPARE(data.gateRefusal(), QString());
        // Save 2 must be refused with this column's message, and the digest shows that no part of
        // the project was written.
        nextRowRefused(data, save, 2, message);
    }

    // The log's texts have no limit where they come from (an error report, a typed name):
    // they are kept to the log's bounds.
    void logTextsStayWithinTheirBounds() {
        TestDataFile data;
        const int most = DataFileBounds::mostText(QStringLiteral("Log"), QStringLiteral("Event")).most;
        // The Event is five characters over its bound and the user name 20000 characters long,
        // both from sources with no limit of their own.
        writeLogEntry(data.db(), QString(most + 5, u'错'), LogError, QString(20'000, u'名'),
                      currentDateTime());
        const RecordSet entry =
            data.db().query(QStringLiteral("SELECT userName, Event FROM Log ORDER BY ID DESC LIMIT 1"));
        // The Event is cut to exactly most and the user name to 10000, and the gate accepts the
        // entry.
        QCOMPARE(entry.text(0, QStringLiteral("Event")).size(), most);
        QCOMPARE(entry.text(0, QStringLiteral("userName")).size(), 10'000);
        QCOMPARE(data.gateRefusal(), QString());
    }
};

// Runs the test object on a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(tst_WriterBounds)
#include "tst_writerbounds.moc"
