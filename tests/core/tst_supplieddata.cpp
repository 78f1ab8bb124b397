/*
 * Checks the data file that a fresh TestDataFile provides against what the program expects of it:
 * the tables, Chinese display names for every table and column, the one settings row, the ADMIN
 * account, defaults for new accounts, the admin's column layouts, Supplier's column order, the
 * reference rows, and the schema gate. Each slot creates its own TestDataFile first, and count
 * reads through TestDataFile::current(), so it is only called while that object is alive. The
 * schema test is data-driven: each row applies an SQL change to the file, then expects either
 * acceptance or the exact refusal that names what differs.
 */
#include "AppError.h"
#include "AppState.h"
#include "DataFileNames.h"
#include "DataFileSchema.h"
#include "ForeignSchemaChanges.h"
#include "PasswordHash.h"
#include "ProgramSchemaText.h"
#include "TestDataFile.h"

#include <QtTest>

// The data file that ships with the program: every table, the supplied rows,
// and defaults that make a new account usable.
class tst_SuppliedData : public QObject {
    Q_OBJECT

    static qint64 count(const QString& sql, const QVariantList& params = {}) {
        // Every caller aliases its single result column as n, and this reads that value from the
        // first row.
        return TestDataFile::current().db().query(sql, params).integer(0, QStringLiteral("n"));
    }

private slots:
    void everyTableIsThere() {
        TestDataFile data;
        // Each name is checked on its own against sqlite_master, so a failure names the missing
        // table; extra tables are left to onlyTheProgramsSchemaIsAccepted. The list has 23 names.
        const QStringList tables = {"Users",    "Log",        "Basic",    "selCol", "publicSet",
                                    "BigClass", "SmallClass", "Province", "City",   "moneyType",
                                    "Pro1",     "Pro2",       "Pro3",     "Pro4",   "Pro5",
                                    "Pro6",     "Supplier",   "Project",  "P_S",    "rndCondition",
                                    "CQ",       "cqValue",    "cqHistory"};
        for (const QString& table : tables)
            QVERIFY2(count(QStringLiteral(
                               "SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?"),
                           {table}) == 1,
                     qPrintable(table));
    }

    // The messages about a file from outside name each table and column as the user knows
    // them: every one of the schema has a Chinese name, no code name shows through.
    void everyTableAndColumnHasAChineseName() {
        TestDataFile data;
        const auto isChinese = [](const QString& name) {
            // A name counts as Chinese when it is non-empty and holds no ASCII letter, so digits
            // and punctuation pass: "省份2" is accepted and "Supplier名" is not.
            return !name.isEmpty() && !name.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        };
        const RecordSet tables =
            data.db().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        // Keeps the loop from passing on a file that has few or no tables.
        QVERIFY(tables.rowCount() > 20);
        for (qint64 row = 0; row < tables.rowCount(); ++row) {
            const QString table = tables.text(row, QStringLiteral("name"));
            QVERIFY2(isChinese(DataFileNames::table(table)), qPrintable(table));
            const RecordSet columns = data.db().query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            for (qint64 column = 0; column < columns.rowCount(); ++column) {
                const QString name = columns.text(column, QStringLiteral("name"));
                QVERIFY2(isChinese(DataFileNames::column(table, name)), qPrintable(table + u'.' + name));
            }
        }
    }

    // Exactly one settings row is required, with Version equal to softVersion and no NULL in any
    // column; the six Pro names must also be non-empty, since an empty string would pass the NULL
    // check.
    void publicSetHasOneCompleteRow() {
        TestDataFile data;
        const RecordSet rows = data.db().query(QStringLiteral("SELECT * FROM publicSet"));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, QStringLiteral("Version")), softVersion);
        for (const QString& column : rows.columns())
            QVERIFY2(!rows.isNull(0, column), qPrintable(column));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!rows.text(0, QStringLiteral("Pro%1Name").arg(i)).isEmpty());
    }

    void adminAccount() {
        TestDataFile data;
        const RecordSet admin = data.db().query(QStringLiteral("SELECT * FROM Users WHERE Name = 'ADMIN'"));
        QCOMPARE(admin.rowCount(), 1);
        QCOMPARE(admin.integer(0, QStringLiteral("Class")), 3);
        QCOMPARE(admin.integer(0, QStringLiteral("loginCount")), 0);
        const QString stored = admin.text(0, QStringLiteral("Password"));
        // The stored password must be in PasswordHash's hash form and must also verify against
        // "admin", so a plain-text "admin" fails even though it matches.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("admin")));
    }

    void newAccountGetsUsableDefaults() {
        TestDataFile data;
        // The insert names only four columns, so every other column takes its schema default; the
        // checks below show those defaults are positive sizes and non-NULL.
        data.db().execute(
            QStringLiteral("INSERT INTO Users (Name, Class, Password, lastLogin) VALUES ('new', 1, '', ?)"),
            {QStringLiteral("2026-01-01 00:00:00")});
        const RecordSet row = data.db().query(QStringLiteral("SELECT * FROM Users WHERE Name = 'new'"));
        for (const char* column : {"perPageMain", "perPageLog", "perPageHistory", "HistoryWidth",
                                   "HistoryHeight", "ConfirmWidth", "ConfirmHeight", "LogWidth", "LogHeight"})
            QVERIFY2(row.integer(0, column) > 0, column);
        QCOMPARE(row.integer(0, QStringLiteral("loginCount")), 0);
        // Only these five columns may stay NULL on a new account; a NULL in any other column means
        // a default is missing.
        const QStringList mayBeNull = {"Password", "lastLogin", "Left", "lastDaily", "cqShow"};
        for (const QString& column : row.columns())
            QVERIFY2(mayBeNull.contains(column) || !row.isNull(0, column), qPrintable(column));
    }

    void adminLayouts() {
        TestDataFile data;
        // For each table, the admin's selCol rows are ordered by DSort and must start with the
        // given field at DSort 1, displayed; there must be more than three rows, each with a memo
        // and a positive width.
        const QList<QPair<QString, QString>> firstColumns = {
            {"Supplier", "Name"}, {"Project", "prjNo"}, {"Log", "ID"}};
        for (const auto& [table, first] : firstColumns) {
            const RecordSet rows = data.db().query(
                QStringLiteral(
                    "SELECT * FROM selCol WHERE userName = 'admin' AND TableName = ? ORDER BY DSort"),
                {table});
            QVERIFY2(rows.rowCount() > 3, qPrintable(table));
            QCOMPARE(rows.text(0, QStringLiteral("FieldName")), first);
            QCOMPARE(rows.integer(0, QStringLiteral("DSort")), 1);
            QCOMPARE(rows.integer(0, QStringLiteral("Display")), 1);
            for (qint64 i = 0; i < rows.rowCount(); ++i) {
                QVERIFY(!rows.text(i, QStringLiteral("FieldMemo")).isEmpty());
                QVERIFY(rows.integer(i, QStringLiteral("Width")) > 0);
            }
        }
    }

    void supplierColumnsInTheirFixedOrder() {
        TestDataFile data;
        const QStringList columns = data.db().query(QStringLiteral("SELECT * FROM Supplier")).columns();
        // ID comes first. mid(1, 3) covers indexes 1 to 3, so bigClass, smallClass and Enabled
        // fill those three places in any order, and the later columns listed below sit at index 4
        // or beyond.
        QCOMPARE(columns.size(), 49);
        QCOMPARE(columns.at(0), QStringLiteral("ID"));
        QVERIFY(QStringList(columns.mid(1, 3)).contains(QStringLiteral("bigClass")));
        QVERIFY(QStringList(columns.mid(1, 3)).contains(QStringLiteral("smallClass")));
        QVERIFY(QStringList(columns.mid(1, 3)).contains(QStringLiteral("Enabled")));
        for (const char* name : {"selNum", "absentNum", "Introduce", "Bound", "Memo", "U6", "Pro6"})
            QVERIFY2(columns.indexOf(name) >= 4, name);
    }

    void referenceRowsAndAnEmptyRegister() {
        TestDataFile data;
        QCOMPARE(count(QStringLiteral("SELECT count(*) AS n FROM Province")), 31);
        QVERIFY(count(QStringLiteral("SELECT count(*) AS n FROM City")) > 300);
        // Counts cities whose Province is not a Province ID, so any orphaned city fails.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) AS n FROM City WHERE Province NOT IN (SELECT ID FROM Province)")),
                 0);
        QCOMPARE(data.db()
                     .query(QStringLiteral("SELECT Name FROM moneyType ORDER BY ID"))
                     .text(0, QStringLiteral("Name")),
                 QStringLiteral("人民币"));
        // Every Pro table carries supplied values, while the register, draw and log tables start
        // empty.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(count(QStringLiteral("SELECT count(*) AS n FROM Pro%1").arg(i)) > 0);
        for (const char* table : {"Supplier", "Project", "P_S", "rndCondition", "BigClass", "SmallClass",
                                  "Log", "CQ", "cqValue", "cqHistory"})
            QVERIFY2(count(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table)) == 0, table);
    }

    // The supplied file holds exactly the program's schema; so does a file made from the
    // same SQL text with other comments and blanks (as an older build wrote it). Anything
    // added, missing or defined otherwise is refused by name.
    void onlyTheProgramsSchemaIsAccepted_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("found"); // empty: accepted
        // An empty change leaves the supplied file as it is, and the file must be accepted.
        QTest::newRow("as supplied") << QString() << QString();
        // foreignSchemaChanges adds rows, each giving the SQL to run and the name its refusal must
        // carry.
        for (const ForeignSchemaChange& change : foreignSchemaChanges())
            QTest::newRow(change.row) << change.sql << change.named;
        // The index rows cover an extra index, a missing one, and one recreated under the same
        // name on another column; the column row shows that a table's whole definition is
        // compared, not only its name.
        QTest::newRow("an index") << "CREATE INDEX Supplier_Memo ON Supplier (Memo);"
                                  << "有索引 Supplier_Memo";
        QTest::newRow("an index missing") << "DROP INDEX Supplier_Draw;"
                                          << "缺少索引 Supplier_Draw";
        QTest::newRow("a column added") << "ALTER TABLE CQ ADD COLUMN extra TEXT;"
                                        << "数据表 CQ 的定义与本系统的不同";
        QTest::newRow("an index on other columns")
            << "DROP INDEX Supplier_Name; CREATE INDEX Supplier_Name ON Supplier (Memo);"
            << "索引 Supplier_Name 的定义与本系统的不同";
    }
    void onlyTheProgramsSchemaIsAccepted() {
        QFETCH(QString, change);
        QFETCH(QString, found);
        TestDataFile data;
        // The change runs as a script, so one row may hold several statements, as the last row
        // does.
        if (!change.isEmpty())
            data.db().executeScript(change);
        // Acceptance means checkDataFileSchema returns. Refusal is an AppError whose whole
        // description must be the fixed prefix, then found, then a closing full stop.
        try {
            checkDataFileSchema(data.db());
            QVERIFY2(found.isEmpty(), "accepted");
        } catch (const AppError& error) {
            // An unexpected refusal fails here and shows its description.
            QVERIFY2(!found.isEmpty(), qPrintable(error.description()));
            QCOMPARE(error.description(), QStringLiteral("数据文件的结构与本系统的不同：") + found + u'。');
        }
    }

    void otherCommentsAndBlanksMakeTheSameSchema() {
        TestDataFile data;
        // Rewrites the program's schema text: every -- comment becomes a block comment, and every
        // comma-space gains a line break and an indent. Whatever the gate compares must therefore
        // ignore comments and layout.
        QString text = QString::fromUtf8(programSchemaText());
        text.replace(QRegularExpression(QStringLiteral("--[^\\n]*")), QStringLiteral("/* older */"));
        text.replace(QStringLiteral(", "), QStringLiteral(",\n\t  "));
        Database other;
        // A separate file in the support folder receives the rewritten text; checkDataFileSchema
        // throws on refusal, so the test passes by returning.
        other.open(data.supportFolder() + QStringLiteral("other.Dll"), QByteArray("key"), true);
        other.executeScript(text);
        checkDataFileSchema(other);
    }
};

QTEST_MAIN(tst_SuppliedData)
#include "tst_supplieddata.moc"
