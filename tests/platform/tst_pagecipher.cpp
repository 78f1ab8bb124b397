#include "AppError.h"
#include "Database.h"
#include "PageCipher.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// A connection made straight through SQLCipher keeps the page code it was opened
// with: opened before install(), it reads and writes as SQLCipher's own code does.
class StockConnection {
public:
    StockConnection(const QString& path, const QByteArray& key) {
        const QByteArray file = path.toUtf8();
        if (sqlite3_open(file.constData(), &m_db) != SQLITE_OK ||
            sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            qFatal("cannot open %s", file.constData());
        // The data file's format, which a SQLCipher 4 would not take by itself (and a
        // SQLCipher 3 ignores: it is its own); the key takes effect at the first read.
        execute("PRAGMA cipher_compatibility = 3");
        execute("SELECT count(*) FROM sqlite_master");
    }
    ~StockConnection() { sqlite3_close(m_db); }
    StockConnection(const StockConnection&) = delete;
    StockConnection& operator=(const StockConnection&) = delete;

    bool execute(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    QString text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        QString value = QStringLiteral("<error>");
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else
            value += QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

class tst_PageCipher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Rows on hundreds of pages, some of them running onto overflow pages.
    static constexpr const char* kFill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO T (Name, Note) SELECT '供应商' || i, substr(hex(zeroblob(i % 700 + 1)), 1, i * 3) FROM "
        "n";
    static constexpr const char* kSummary = "SELECT count(*) || ' ' || sum(length(Name)) || ' ' || "
                                            "sum(length(Note)) || ' ' || max(Name) AS s FROM T";
    const QString kExpected = QStringLiteral("2000 12893 1343199 供应商999");

private slots:
    // The same bytes on disk both ways: a file SQLCipher wrote reads here, and a file
    // written here reads in SQLCipher's own code, every page checked.
    void pagesReadAndWriteAsSqlCiphersOwn() {
        const QByteArray key = "passphrase";
        const QString writtenBefore = m_dir.filePath(QStringLiteral("before.db"));
        const QString writtenAfter = m_dir.filePath(QStringLiteral("after.db"));
        {
            StockConnection stock(writtenBefore, key);
            QVERIFY(stock.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Note TEXT)"));
            QVERIFY(stock.execute(kFill));
        }
        StockConnection stockReader(writtenAfter, key);
        QVERIFY(stockReader.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Note TEXT)"));

        // Installed only now: the stock connections above keep SQLCipher's own code.
        const PageCipher::Status& status = PageCipher::install();
        if (!status.built)
            QSKIP(PageCipher::describe(status).c_str());
        QVERIFY2(status.inUse, PageCipher::describe(status).c_str());

        Database ours;
        ours.open(writtenBefore, key);
        QCOMPARE(ours.query(QString::fromUtf8(kSummary)).text(0, QStringLiteral("s")), kExpected);
        QCOMPARE(
            ours.query(QStringLiteral("PRAGMA integrity_check")).text(0, QStringLiteral("integrity_check")),
            QStringLiteral("ok"));
        ours.open(writtenAfter, key);
        ours.execute(QString::fromUtf8(kFill));
        ours.execute(QStringLiteral("UPDATE T SET Note = Note || 'x' WHERE ID % 7 = 0"));
        ours.execute(
            QStringLiteral("UPDATE T SET Note = substr(Note, 1, length(Note) - 1) WHERE ID % 7 = 0"));
        ours.close();

        QCOMPARE(stockReader.text(kSummary), kExpected);
        QCOMPARE(stockReader.text("PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // A wrong key is still refused, not read as noise.
    void aWrongKeyIsRefused() {
        const PageCipher::Status& status = PageCipher::install();
        if (!status.built)
            QSKIP(PageCipher::describe(status).c_str());
        QVERIFY2(status.inUse, PageCipher::describe(status).c_str());
        const QString file = m_dir.filePath(QStringLiteral("keyed.db"));
        Database ours;
        ours.open(file, "right", true);
        ours.execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
        ours.close();
        QVERIFY_THROWS_EXCEPTION(AppError, ours.open(file, "wrong"));
    }
};

QTEST_GUILESS_MAIN(tst_PageCipher)
#include "tst_pagecipher.moc"
