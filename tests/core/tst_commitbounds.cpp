#include "AppError.h"
#include "BackupSettings.h"
#include "ClassStore.h"
#include "Clock.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "LotValueStore.h"
#include "OperationLog.h"
#include "ProjectMemo.h"
#include "ProjectStore.h"
#include "PropertyValueStore.h"
#include "PublicSettingsStore.h"
#include "RegionStore.h"
#include "RememberedValueStore.h"
#include "ReportOptions.h"
#include "SmallRegister.h"
#include "SupplierRecord.h"
#include "TestDataFile.h"
#include "UserAccounts.h"

#include <QFile>
#include <QtTest>
#include <functional>
#include <map>

// Every commit is held against the bounds the gate takes a file within, whatever store
// writes: each text column of the data file, written through a store that writes it, is
// stored at its bound and refused (or cut) one past it, the file unchanged; a lot's picks
// and values stop at what one lot's window lists, not at a count of every lot's.
class tst_CommitBounds : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0))};

    using Write = std::function<void(Database& db, const QString& text)>;
    // How a column is written: through a store, or why no store writes what a window typed.
    struct Way {
        Write write;
        QString noStore;
        bool cuts = false; // the store cuts a longer text to the bound instead of refusing it
    };

    static void saveSupplier(Database& db, const QString& column, const QString& text) {
        static const QStringList numbers = {"bigClass", "smallClass", "Enabled",   "Star", "Province",
                                            "City",     "Money",      "moneyType", "Pro1", "Pro2",
                                            "Pro3",     "Pro4",       "Pro5",      "Pro6"};
        const QStringList& columns = SupplierRecord::editorColumns();
        QVariantList values;
        for (const QString& name : columns)
            values << (numbers.contains(name) ? QVariant(0) : QVariant(QString()));
        values[columns.indexOf(QStringLiteral("Name"))] =
            QStringLiteral("供应商") + QString::number(text.size());
        values[columns.indexOf(QStringLiteral("bigClass"))] = 1;
        values[columns.indexOf(QStringLiteral("Enabled"))] = 1;
        values[columns.indexOf(QStringLiteral("foundDate"))] = SupplierRecord::foundDateValue(std::nullopt);
        values[columns.indexOf(column)] = text;
        QCOMPARE(SupplierRecord::save(db, std::nullopt, values), SupplierRecord::SaveOutcome::Stored);
    }

    static ProjectStore::Draft draft(const QString& number) {
        ProjectStore::Draft made;
        made.number = number;
        made.title = QStringLiteral("项目");
        made.place = QStringLiteral(" ");
        made.suppliers = {1};
        return made;
    }

    static void saveProject(Database& db, const ProjectStore::Draft& made, const QString& user = "admin") {
        QCOMPARE(ProjectStore::save(db, made, currentDateTime(), user), ProjectStore::Outcome::Saved);
    }

    // The project every test has, for the stores that change one.
    static inline const QString kProject = QStringLiteral("P0");

    // What every walk starts from: the small register, a province, a lot and a project.
    static void prepare(Database& db) {
        addSmallRegister();
        QCOMPARE(RegionStore::addProvince(db, QStringLiteral("省"), 1, nullptr), RegionStore::Outcome::Done);
        QCOMPARE(LotDrawStore::addDraw(db, {QStringLiteral("抽签"), 1, 1}), LotDrawStore::Change::Done);
        saveProject(db, draft(kProject));
    }

    static QString numbered(const QString& text) {
        return QStringLiteral("P") + QString::number(text.size());
    }

    static PublicSettings settingsOf(Database& db) {
        const std::optional<PublicSettings> loaded = PublicSettingsStore::load(db);
        if (!loaded)
            throw AppError(QStringLiteral("no settings"), QStringLiteral("test"), -1);
        return *loaded;
    }

    // Every text column of the program's tables, and how it is written.
    static const std::map<QString, Way>& ways() {
        static const std::map<QString, Way> all = [] {
            std::map<QString, Way> list;
            const auto store = [&list](const QString& key, Write write, bool cuts = false) {
                list[key.toLower()] = Way{std::move(write), {}, cuts};
            };
            const auto none = [&list](const QString& key, const QString& why) {
                list[key.toLower()] = Way{{}, why, false};
            };
            const QString programTime = QStringLiteral("a date-time the program writes itself");
            for (const QString& column : SupplierRecord::editorColumns())
                store(QStringLiteral("Supplier.") + column,
                      [column](Database& db, const QString& text) { saveSupplier(db, column, text); });
            none(QStringLiteral("Supplier.Reserved"),
                 QStringLiteral("copied with a supplier, set by no store"));

            store(QStringLiteral("Users.Name"), [](Database& db, const QString& text) {
                QCOMPARE(UserAccounts::addAccount(db, text, 1, QStringLiteral("ab12")),
                         UserAccounts::Outcome::Done);
            });
            none(QStringLiteral("Users.Password"),
                 QStringLiteral("the password's hash, made by the program"));
            none(QStringLiteral("Users.lastLogin"), programTime);
            none(QStringLiteral("Log.theTime"), programTime);
            const auto logEntry = [](bool user) {
                return [user](Database& db, const QString& text) {
                    writeLogEntry(db, user ? QStringLiteral("事件") : text, LogMessage,
                                  user ? text : QStringLiteral("admin"), currentDateTime());
                };
            };
            store(QStringLiteral("Log.userName"), logEntry(true), true);
            store(QStringLiteral("Log.Event"), logEntry(false), true);
            none(QStringLiteral("Basic.Field"), QStringLiteral("the program's own keys"));
            store(QStringLiteral("Basic.Name"), [](Database& db, const QString& text) {
                RememberedValueStore::add(db, QStringLiteral("Address"), text);
            });
            none(QStringLiteral("Basic.lastUsed"), programTime);
            for (const char* column : {"userName", "TableName", "FieldName", "FieldMemo"})
                none(QStringLiteral("selCol.") + QLatin1String(column),
                     QStringLiteral("the program's column layouts, copied for an account"));

            none(QStringLiteral("publicSet.Version"), QStringLiteral("the program's version"));
            store(QStringLiteral("publicSet.Caption"), [](Database& db, const QString& text) {
                PublicSettings settings = settingsOf(db);
                settings.caption = text;
                QVERIFY(PublicSettingsStore::save(db, settings));
            });
            for (int n = 1; n <= 6; ++n) {
                store(QStringLiteral("publicSet.Pro%1Name").arg(n), [n](Database& db, const QString& text) {
                    PublicSettingsStore::savePropertyListName(db, n, text);
                });
                store(QStringLiteral("publicSet.SupplierU%1Name").arg(n),
                      [n](Database& db, const QString& text) {
                          PublicSettingsStore::saveSupplierFieldName(db, n, text);
                      });
            }
            for (int n = 1; n <= 12; ++n)
                store(QStringLiteral("publicSet.P_Field%1").arg(n), [n](Database& db, const QString& text) {
                    PublicSettings settings = settingsOf(db);
                    settings.projectFieldNames[size_t(n - 1)] = text;
                    QVERIFY(PublicSettingsStore::saveProjectFields(db, settings));
                });
            store(QStringLiteral("publicSet.BackupPath"), [](Database& db, const QString& text) {
                BackupSettings settings = *BackupSettingsStore::load(db);
                settings.path = text;
                QVERIFY(BackupSettingsStore::store(db, settings));
            });
            none(QStringLiteral("publicSet.BackupFromDate"), programTime);
            none(QStringLiteral("publicSet.BackupTimes"), QStringLiteral("a number of days from a spin box"));
            store(QStringLiteral("publicSet.SignContent"), [](Database& db, const QString& text) {
                ReportOptions options = ReportOptions::read(db);
                options.signContent = text;
                options.store(db);
            });

            store(QStringLiteral("BigClass.Name"),
                  [](Database& db, const QString& text) { ClassStore::addBigClass(db, text, 1); });
            store(QStringLiteral("SmallClass.Name"), [](Database& db, const QString& text) {
                QVERIFY(ClassStore::addSmallClass(db, text, 1, 1));
            });
            store(QStringLiteral("Province.Name"), [](Database& db, const QString& text) {
                QCOMPARE(RegionStore::addProvince(db, text, 1, nullptr), RegionStore::Outcome::Done);
            });
            store(QStringLiteral("City.Name"), [](Database& db, const QString& text) {
                const qint64 province = db.query(QStringLiteral("SELECT min(ID) AS n FROM Province"))
                                            .integer(0, QStringLiteral("n"));
                QCOMPARE(RegionStore::addCity(db, province, text, 1, nullptr), RegionStore::Outcome::Done);
            });
            store(QStringLiteral("moneyType.Name"),
                  [](Database& db, const QString& text) { QVERIFY(PropertyValueStore::add(db, 7, text)); });
            for (int n = 1; n <= 6; ++n)
                store(QStringLiteral("Pro%1.Name").arg(n), [n](Database& db, const QString& text) {
                    QVERIFY(PropertyValueStore::add(db, n, text));
                });

            store(QStringLiteral("Project.prjNo"),
                  [](Database& db, const QString& text) { saveProject(db, draft(text)); });
            store(QStringLiteral("Project.Name"), [](Database& db, const QString& text) {
                ProjectStore::Draft made = draft(numbered(text));
                made.title = text;
                saveProject(db, made);
            });
            store(QStringLiteral("Project.Address"), [](Database& db, const QString& text) {
                ProjectStore::Draft made = draft(numbered(text));
                made.place = text;
                saveProject(db, made);
            });
            none(QStringLiteral("Project.pbTime"), programTime);
            none(QStringLiteral("Project.rndTime"), programTime);
            store(QStringLiteral("Project.userName"),
                  [](Database& db, const QString& text) { saveProject(db, draft(numbered(text)), text); });
            for (int n = 1; n <= 12; ++n)
                store(
                    QStringLiteral("Project.P_Field%1").arg(n),
                    [n](Database& db, const QString& text) {
                        ProjectStore::Draft made = draft(numbered(text));
                        made.fields[size_t(n - 1)] = text;
                        saveProject(db, made);
                    },
                    true);
            store(QStringLiteral("Project.Memo"),
                  [](Database& db, const QString& text) { QVERIFY(ProjectMemo::store(db, kProject, text)); });
            none(QStringLiteral("Project.prjInfo"),
                 QStringLiteral("kept from earlier files, written by no store"));
            none(QStringLiteral("rndCondition.SQL"),
                 QStringLiteral(
                     "made from the draw's conditions: tst_writerbounds conditionTextsStopAtTheirBound"));
            none(QStringLiteral("rndCondition.TXT"),
                 QStringLiteral(
                     "made from the draw's conditions: tst_writerbounds conditionTextsStopAtTheirBound"));
            store(QStringLiteral("P_S.Project"), [](Database& db, const QString& text) {
                saveProject(db, draft(text));
                QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM P_S WHERE Project = ?"), {text})
                             .integer(0, QStringLiteral("n")),
                         1);
            });
            none(QStringLiteral("P_S.reRndTime"), programTime);

            store(QStringLiteral("CQ.cqName"), [](Database& db, const QString& text) {
                QCOMPARE(LotDrawStore::addDraw(db, {text, 1, 1}), LotDrawStore::Change::Done);
            });
            // A lot's values take its name: the lot's own name, past its bound, is refused first.
            store(QStringLiteral("cqValue.cqName"), [](Database& db, const QString& text) {
                QCOMPARE(LotDrawStore::addDraw(db, {text, 1, 1}), LotDrawStore::Change::Done);
                QCOMPARE(LotValueStore::addValue(db, text, {QStringLiteral("内容"), 1}),
                         LotDrawStore::Change::Done);
            });
            store(QStringLiteral("cqValue.cqValue"), [](Database& db, const QString& text) {
                QCOMPARE(LotValueStore::addValue(db, QStringLiteral("抽签"), {text, 1}),
                         LotDrawStore::Change::Done);
            });
            store(QStringLiteral("cqHistory.cqName"), [](Database& db, const QString& text) {
                LotHistoryStore::savePick(db, text, QStringLiteral("内容"), false, QStringLiteral("admin"));
            });
            store(QStringLiteral("cqHistory.cqValue"), [](Database& db, const QString& text) {
                LotHistoryStore::savePick(db, QStringLiteral("抽签"), text, false, QStringLiteral("admin"));
            });
            none(QStringLiteral("cqHistory.theTime"), programTime);
            store(QStringLiteral("cqHistory.userName"), [](Database& db, const QString& text) {
                LotHistoryStore::savePick(db, QStringLiteral("抽签"), QStringLiteral("内容"), false, text);
            });
            none(QStringLiteral("sqlite_sequence.name"), QStringLiteral("the engine's own"));
            return list;
        }();
        return all;
    }

    // The text columns of the program's tables, as "table.column".
    static QStringList textColumns(const Database& db) {
        QStringList columns;
        for (const QString& table : DataFileBounds::tables()) {
            const RecordSet info = db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            for (qint64 row = 0; row < info.rowCount(); ++row) {
                const QString type = info.text(row, QStringLiteral("type")).toUpper();
                const QString name = info.text(row, QStringLiteral("name"));
                if (type.startsWith(QStringLiteral("TEXT")) ||
                    (table == u"sqlite_sequence" && name == u"name"))
                    columns << table + u'.' + name;
            }
        }
        return columns;
    }

    // A text of `size` in the column's measure: characters, or bytes of the Chinese code
    // page (two a Chinese character, one an ASCII letter).
    static QString textOf(const DataFileBounds::TextBound& bound, qint64 size) {
        if (bound.measure == DataFileBounds::Measure::Characters)
            return QString(size, u'字');
        return QString(size / 2, u'字') + QString(size % 2, u'A');
    }

private slots:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void everyTextColumnHasAWayIn() {
        TestDataFile data;
        for (const QString& column : textColumns(data.db()))
            QVERIFY2(ways().count(column.toLower()) == 1,
                     qPrintable(column + QStringLiteral(" is not walked")));
    }

    void everyColumnStopsAtItsBound_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        TestDataFile data;
        for (const QString& key : textColumns(data.db())) {
            const auto found = ways().find(key.toLower());
            if (found == ways().end() || !found->second.write)
                continue;
            const QStringList parts = key.split(u'.');
            QTest::newRow(qPrintable(key)) << parts[0] << parts[1];
        }
    }

    void everyColumnStopsAtItsBound() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const Way& way = ways().at((table + u'.' + column).toLower());
        const DataFileBounds::TextBound bound = DataFileBounds::mostText(table, column);
        TestDataFile data;
        prepare(data.db());
        const auto longest = [&] {
            return data.db()
                .query(QStringLiteral("SELECT max(length(\"%2\")) AS n FROM \"%1\"").arg(table, column))
                .integer(0, QStringLiteral("n"));
        };

        const QString atBound = textOf(bound, bound.most);
        way.write(data.db(), atBound);
        QCOMPARE(longest(), atBound.size());
        QCOMPARE(data.gateRefusal(), QString());

        const QByteArray before = data.fileDigest();
        const QString past = textOf(bound, bound.most + 1);
        try {
            way.write(data.db(), past);
            QVERIFY2(way.cuts, "one past the bound was written");
            QCOMPARE(longest(), atBound.size());
            QCOMPARE(data.gateRefusal(), QString());
        } catch (const AppError& error) {
            QVERIFY2(DataFileRoom::isRefusal(error), qPrintable(error.description()));
            QVERIFY2(error.description().contains(QString::number(bound.most)),
                     qPrintable(error.description()));
            QCOMPARE(data.fileDigest(), before);
        }
    }

    // The two texts earlier builds let a window write past what the boxes now take: a file
    // holding them is taken back, and saving it again (a later change to the same row)
    // holds; the line box's own limit is where the gate stops.
    void textsEarlierBuildsWroteStayRestorable() {
        TestDataFile data;
        addSmallRegister();
        ProjectStore::Draft made = draft(QStringLiteral("P1"));
        made.place = QString(60, u'地');
        saveProject(data.db(), made);
        ReportOptions options = ReportOptions::read(data.db());
        options.signContent = QString(1'001, u'签');
        options.store(data.db());
        QCOMPARE(data.gateRefusal(), QString());
        QVERIFY(ProjectMemo::store(data.db(), QStringLiteral("P1"), QStringLiteral("备注")));
        QCOMPARE(data.gateRefusal(), QString());
        QCOMPARE(DataFileBounds::mostTyped(QStringLiteral("Project"), QStringLiteral("Address")), 50);
        QCOMPARE(DataFileBounds::mostTyped(QStringLiteral("publicSet"), QStringLiteral("SignContent")),
                 1'000);

        data.db().executeScript(
            QStringLiteral("UPDATE Project SET Address = Address || hex(zeroblob(16384));"));
        QCOMPARE(data.gateRefusal(), QStringLiteral("评标地点超过32767个字（第 1 行）"));
    }

    // The rows of every table past its bound (a lowered bound standing in for a large
    // one) are refused at the commit, whichever store adds them.
    void everyTableStopsAtItsBound_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column"); // a text column the store writes the row through
        for (const char* table : {"Supplier",  "Users", "Basic", "BigClass", "SmallClass", "Province", "City",
                                  "moneyType", "Pro1",  "Pro2",  "Pro3",     "Pro4",       "Pro5",     "Pro6",
                                  "Project",   "P_S",   "CQ",    "cqValue",  "cqHistory",  "Log"})
            QTest::newRow(table) << table << (QString::fromLatin1(table) == u"P_S" ? "Project" : "");
        // rndCondition gains one row with each project (the Project row above); publicSet
        // holds the one settings row no store adds to; selCol's rows come with an account
        // (Users); sqlite_sequence is the engine's.
        QTest::newRow("rndCondition") << "rndCondition"
                                      << "";
    }

    void everyTableStopsAtItsBound() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDataFile data;
        prepare(data.db());
        const auto rows = [&] {
            return data.db()
                .query(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table))
                .integer(0, QStringLiteral("n"));
        };
        // The column each table's rows are added through.
        static const std::map<QString, QString> through = {{"supplier", "Supplier.Name"},
                                                           {"users", "Users.Name"},
                                                           {"basic", "Basic.Name"},
                                                           {"bigclass", "BigClass.Name"},
                                                           {"smallclass", "SmallClass.Name"},
                                                           {"province", "Province.Name"},
                                                           {"city", "City.Name"},
                                                           {"moneytype", "moneyType.Name"},
                                                           {"project", "Project.prjNo"},
                                                           {"p_s", "P_S.Project"},
                                                           {"cq", "CQ.cqName"},
                                                           {"cqvalue", "cqValue.cqValue"},
                                                           {"cqhistory", "cqHistory.cqValue"},
                                                           {"log", "Log.Event"},
                                                           {"rndcondition", "Project.prjNo"}};
        const QString key = table.startsWith(QStringLiteral("Pro")) && table.size() == 4
                                ? table + QStringLiteral(".Name")
                                : through.at(table.toLower());
        const Way& way = ways().at(key.toLower());
        const qint64 bound = rows();
        const DataFileBounds::RowBoundForTest lowered(table, bound);
        const QByteArray before = data.fileDigest();
        try {
            way.write(data.db(), QStringLiteral("新"));
            QFAIL("a row past the bound was written");
        } catch (const AppError& error) {
            QVERIFY2(DataFileRoom::isRefusal(error), qPrintable(error.description()));
            QVERIFY2(error.description().contains(QStringLiteral("上限（%1").arg(bound)),
                     qPrintable(error.description()));
        }
        QCOMPARE(data.fileDigest(), before);
        QCOMPARE(rows(), bound);
    }

    // One lot's picks and values stop where its window's list does; the lots together go
    // far past that, and the gate takes them.
    void aLotStopsAtItsOwnBound_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("what");
        QTest::newRow("picks") << "cqHistory"
                               << "抽签记录";
        QTest::newRow("values") << "cqValue"
                                << "抽签内容";
    }

    void aLotStopsAtItsOwnBound() {
        QFETCH(QString, table);
        QFETCH(QString, what);
        TestDataFile data;
        Database& db = data.db();
        for (const QString& lot : {QStringLiteral("甲"), QStringLiteral("乙")})
            QCOMPARE(LotDrawStore::addDraw(db, {lot, 1, 1}), LotDrawStore::Change::Done);
        const qint64 most = DataFileBounds::kMostPerLot;
        // Filled as a file of an office would hold them, in one statement each.
        const auto fill = [&](const QString& lot, qint64 rows, const QString& prefix) {
            const QString insert =
                table == u"cqHistory"
                    ? QStringLiteral("INSERT INTO cqHistory (cqName, cqValue, theTime, userName) "
                                     "SELECT '%1', '%2' || i, '2026-06-01 10:00:00', 'admin' FROM n;")
                    : QStringLiteral(
                          "INSERT INTO cqValue (cqName, cqValue, Sort) SELECT '%1', '%2' || i, i FROM n;");
            db.executeScript(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                    .arg(rows) +
                insert.arg(lot, prefix));
        };
        fill(QStringLiteral("甲"), most, QStringLiteral("V"));
        fill(QStringLiteral("乙"), most - 1, QStringLiteral("V"));
        QCOMPARE(data.gateRefusal(), QString());

        const auto add = [&table](Database& writer, const QString& lot) {
            if (table == u"cqHistory")
                LotHistoryStore::savePick(writer, lot, QStringLiteral("再一个"), false,
                                          QStringLiteral("admin"));
            else
                QCOMPARE(LotValueStore::addValue(writer, lot, {QStringLiteral("再一个"), 1}),
                         LotDrawStore::Change::Done);
        };
        // The other lot still takes its last one: the tables together hold twice a lot's bound.
        add(db, QStringLiteral("乙"));
        const QByteArray before = data.fileDigest();
        try {
            add(db, QStringLiteral("甲"));
            QFAIL("a lot past its bound took another");
        } catch (const AppError& error) {
            QVERIFY(DataFileRoom::isRefusal(error));
            QCOMPARE(error.description(),
                     QStringLiteral("抽签“甲”的%1数量已达上限（50000个），请先删除不用的%1。").arg(what));
        }
        QCOMPARE(data.fileDigest(), before);
        QCOMPARE(data.gateRefusal(), QString());

        fill(QStringLiteral("甲"), 1, QStringLiteral("W"));
        QCOMPARE(data.gateRefusal(),
                 QStringLiteral("抽签“甲”的%1有50001个，超过本系统的上限50000个。").arg(what));
    }

    // A change the connection did not make through its statements (here, a script's
    // INSERT under the program's own transaction) is still checked at the commit, and
    // a change made around the check is rolled back by the engine.
    void noCommitGoesAroundTheCheck() {
        TestDataFile data;
        Database& db = data.db();
        const QByteArray before = data.fileDigest();
        {
            Transaction transaction(db);
            db.query(QStringLiteral("INSERT INTO BigClass (Name, Sort) VALUES (?, 1)"), {QString(41, u'A')});
            try {
                transaction.commit();
                QFAIL("a text past its bound was committed");
            } catch (const AppError& error) {
                QVERIFY2(DataFileRoom::isRefusal(error), qPrintable(error.description()));
            }
        }
        QCOMPARE(data.fileDigest(), before);
        // Outside a transaction, a query that writes is refused by the engine at its commit.
        QVERIFY_THROWS_EXCEPTION(
            AppError, db.query(QStringLiteral("INSERT INTO BigClass (Name, Sort) VALUES ('甲', 1)")));
        QCOMPARE(data.fileDigest(), before);
        QVERIFY(!db.inTransaction());
        ClassStore::addBigClass(db, QStringLiteral("乙"), 1);
        QCOMPARE(
            db.query(QStringLiteral("SELECT count(*) AS n FROM BigClass")).integer(0, QStringLiteral("n")),
            1);
    }
};

QTEST_GUILESS_MAIN(tst_CommitBounds)
#include "tst_commitbounds.moc"
