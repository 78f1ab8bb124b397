#include "AppError.h"
#include "Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

class tst_Database : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void createSample(Database& db, const QString& file, const QByteArray& key) {
        db.open(file, key, true);
        db.executeScript(QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, Amount REAL);"));
    }

private slots:
    void writesAfterTheFileWasReplacedSaySo() {
        Database db;
        const QString file = path(QStringLiteral("replaced.db"));
        createSample(db, file, "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('before')"));
        {
            // Another copy of the program renames a new data file over this one.
            Database other;
            createSample(other, path(QStringLiteral("new.db")), "k");
        }
        QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("new.db"))).constData(),
                          QFile::encodeName(file).constData()),
                 0);
        try {
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('after')"));
            QFAIL("the write went to a file that is no longer the data file");
        } catch (const AppError& error) {
            QCOMPARE(
                error.description(),
                QStringLiteral(
                    "数据文件已被另一个正在运行的程序替换，本程序无法再保存数据。请关闭本程序后重新启动。"));
        }
    }

    void boundValuesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil's ''quoted''");
        QTest::newRow("wildcards") << QStringLiteral("100% _done_");
        QTest::newRow("chinese") << QStringLiteral("北京市朝阳区供应商（有限公司）");
        QTest::newRow("sql text") << QStringLiteral("x'); DROP TABLE T; --");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void boundValuesRoundTrip() {
        QFETCH(QString, value);
        Database db;
        createSample(db, path(QStringLiteral("roundtrip.db")), "k");
        db.execute(QStringLiteral("INSERT INTO T (Name, Amount) VALUES (?, ?)"), {value, 12.5});
        const qint64 id = db.lastInsertId();
        const RecordSet rows = db.query(QStringLiteral("SELECT * FROM T WHERE Name = ?"), {value});
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, QStringLiteral("name")), value); // columns found without regard to case
        QCOMPARE(rows.integer(0, QStringLiteral("ID")), id);
        QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM T")).integer(0, QStringLiteral("n")), 1);
        db.close();
        QFile::remove(path(QStringLiteral("roundtrip.db")));
    }

    void textComparesWithoutCase() {
        Database db;
        createSample(db, path(QStringLiteral("case.db")), "k");
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QStringLiteral("Admin")});
        QCOMPARE(
            db.query(QStringLiteral("SELECT ID FROM T WHERE Name = ?"), {QStringLiteral("aDMIN")}).rowCount(),
            1);
    }

    void failedTransactionLeavesNothing() {
        Database db;
        createSample(db, path(QStringLiteral("tx.db")), "k");
        try {
            Transaction transaction(db);
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('a')"));
            {
                Transaction inner(db);
                db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('b')"));
                inner.commit();
            }
            db.execute(QStringLiteral("INSERT INTO Missing (Name) VALUES ('c')"));
            transaction.commit();
            QFAIL("the insert into a missing table should have thrown");
        } catch (const AppError& error) {
            QVERIFY(error.number() < 0);
        }
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM T")).rowCount(), 0);

        // An inner level rolled back alone keeps the outer work.
        Transaction outer(db);
        db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('kept')"));
        {
            Transaction inner(db);
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES ('dropped')"));
        }
        outer.commit();
        const RecordSet rows = db.query(QStringLiteral("SELECT Name FROM T"));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, QStringLiteral("Name")), QStringLiteral("kept"));
    }

    void fileIsEncrypted() {
        const QString file = path(QStringLiteral("secret.db"));
        {
            Database db;
            createSample(db, file, "the-key");
            db.execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"),
                       {QStringLiteral("plain text marker")});
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("plain text marker"));
        QVERIFY(!bytes.contains("CREATE TABLE"));

        // Without a key the engine reads it as plain SQLite, and cannot.
        Database plain;
        QVERIFY_THROWS_EXCEPTION(AppError, plain.open(file, QByteArray()));
        QVERIFY(!plain.isOpen());
    }

    void wrongKeyGivesClearError() {
        const QString file = path(QStringLiteral("keyed.db"));
        {
            Database db;
            createSample(db, file, "right-key");
        }
        Database db;
        try {
            db.open(file, "wrong-key-XYZ");
            QFAIL("a wrong key should not open the file");
        } catch (const AppError& error) {
            QVERIFY(error.description().contains(QStringLiteral("密钥")));
            QVERIFY(!error.description().contains(QStringLiteral("wrong-key-XYZ")));
            QVERIFY(error.number() < 0);
        }
        QVERIFY(!db.isOpen());
    }

    void damagedAndMissingFiles() {
        const QString garbage = path(QStringLiteral("garbage.db"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        Database db;
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(garbage, "k"));
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(path(QStringLiteral("absent.db")), "k"));
        QVERIFY(!QFile::exists(path(QStringLiteral("absent.db"))));
    }

    void closedConnectionThrows() {
        Database db;
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(AppError, db.execute(QStringLiteral("DELETE FROM T")));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
