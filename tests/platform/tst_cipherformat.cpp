#include "AppError.h"
#include "DataFileKey.h"
#include "Database.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The data file's format against SQLCipher's own command-line tool, told that
// format explicitly: files go both ways, and a file in another format is refused
// for its format, not for its key.
class tst_CipherFormat : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tool;

    // The data file's format as the tool takes it: SQLCipher 4 from the first line,
    // SQLCipher 3 from the settings it knows (the rest are its own and fixed).
    static constexpr const char* kFormat = "PRAGMA cipher_compatibility = 3;\n"
                                           "PRAGMA cipher_page_size = 1024;\n"
                                           "PRAGMA kdf_iter = 64000;\n"
                                           "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;\n"
                                           "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n";
    static constexpr const char* kRows =
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT);\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
        "i < 300) INSERT INTO T (Name) SELECT '供应商' || i FROM n;\n";
    static constexpr const char* kSummary = "SELECT count(*) || ' ' || max(Name) FROM T;\n";
    const QString kExpected = QStringLiteral("300 供应商99");

    // Runs the tool on `file` with `key` and the script; its output, or a failure.
    QString tool(const QString& file, const QByteArray& key, const QByteArray& script) {
        QProcess process;
        process.start(m_tool, {file});
        if (!process.waitForStarted())
            return QStringLiteral("<the tool did not start>");
        // SQLCipher 4 answers the key with "ok": not part of the output. No key: plain SQLite.
        const QByteArray keying = key.isEmpty() ? QByteArray() : "PRAGMA key = '" + key + "';\n";
        process.write(".output /dev/null\n" + keying + ".output stdout\n" + script + ".quit\n");
        process.closeWriteChannel();
        if (!process.waitForFinished(-1))
            return QStringLiteral("<the tool did not finish>");
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return errors.isEmpty() ? QString::fromUtf8(process.readAllStandardOutput()).trimmed()
                                : QStringLiteral("<error> ") + errors;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        m_tool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        QVERIFY2(!m_tool.isEmpty(), "SQLCipher's command-line tool (package sqlcipher) is not installed");
    }

    // A file the tool wrote opens through every way the program reads one: its
    // connection, a reading connection, and the readers that take the derived key.
    void theToolsFileOpens() {
        const QString file = path(QStringLiteral("tool.db"));
        QCOMPARE(tool(file, "passphrase", QByteArray(kFormat) + kRows + kSummary), kExpected);

        Database db;
        db.open(file, "passphrase");
        QCOMPARE(db.query(QString::fromUtf8(kSummary)).value(0, 0).toString(), kExpected);
        Database reader;
        db.readingOpener()(reader);
        QCOMPARE(reader.query(QString::fromUtf8(kSummary)).value(0, 0).toString(), kExpected);
        Database copy;
        copy.openForReading(file, "passphrase");
        QCOMPARE(copy.query(QStringLiteral("PRAGMA integrity_check")).value(0, 0).toString(),
                 QStringLiteral("ok"));
    }

    // What the program writes (a new file, a re-keyed one, a page-by-page copy as a
    // backup makes) opens in the tool told the format.
    void ourFilesOpenInTheTool() {
        const QString made = path(QStringLiteral("made.db"));
        const QString rekeyed = path(QStringLiteral("rekeyed.db"));
        const QString copied = path(QStringLiteral("copied.db"));
        {
            Database db;
            db.open(made, "passphrase", true);
            db.executeScript(QString::fromUtf8(kRows));
            Database copy;
            copy.open(copied, "copy key", true);
            db.copyPagesInto(copy, {});
        }
        QVERIFY(QFile::copy(made, rekeyed));
        {
            Database db;
            db.open(rekeyed, "passphrase");
            db.rekey("new key");
        }
        const QByteArray check = QByteArray(kFormat) + kSummary + "PRAGMA integrity_check;\n";
        const QString expected = kExpected + QStringLiteral("\nok");
        QCOMPARE(tool(made, "passphrase", check), expected);
        QCOMPARE(tool(rekeyed, "new key", check), expected);
        QCOMPARE(tool(copied, "copy key", check), expected);
    }

    void anotherFormatIsRefusedForItsFormat_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("named");
        QTest::newRow("4 KB pages") << QByteArray("PRAGMA cipher_page_size = 4096;\n")
                                    << QStringLiteral("每页 4 KB");
        QTest::newRow("4,000 rounds") << QByteArray("PRAGMA kdf_iter = 4000;\n") << QStringLiteral("4000 轮");
        QTest::newRow("plain SQLite") << QByteArray() << QStringLiteral("未加密");
        // The tool's own defaults, where they are not the data file's.
        const QString version = tool(path(QStringLiteral("version.db")), "v", "PRAGMA cipher_version;\n");
        if (version.section(u'.', 0, 0).toInt() >= 4)
            QTest::newRow("SQLCipher 4's defaults")
                << QByteArray("PRAGMA cipher_compatibility = 4;\n") << QStringLiteral("SQLCipher 4 的格式");
    }

    // The key is right and the format not: the refusal says so, and names no key.
    // The same file with a wrong key is still refused for the key.
    void anotherFormatIsRefusedForItsFormat() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, named);
        const QString file = path(QStringLiteral("other %1.db").arg(QTest::currentDataTag()));
        const QByteArray key = DataFileKey::builtIn();
        QByteArray script = QByteArray(kRows) + kSummary;
        if (!settings.isEmpty())
            script = kFormat + settings + script;
        // No key at all for plain SQLite.
        QCOMPARE(tool(file, settings.isEmpty() ? QByteArray() : key, script), kExpected);

        const auto refusal = [&](const std::function<void()>& open) {
            try {
                open();
            } catch (const AppError& error) {
                return error;
            }
            return AppError(QStringLiteral("opened"), QString(), 0);
        };
        Database db;
        const AppError format = refusal([&] { db.open(file, key); });
        QCOMPARE(format.number(), -24); // the engine's format error
        QVERIFY2(format.description().contains(named), qPrintable(format.description()));
        QVERIFY2(!format.description().contains(QStringLiteral("密钥不符")),
                 qPrintable(format.description()));
        QVERIFY(!db.isOpen());

        // Through the install's keys: its own key does not read the file, the built-in one
        // reads it in the other format, and that is what the office is told.
        const QString support = path(QStringLiteral("support %1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(support));
        DataFileKey::store(support, DataFileKey::makeRandom());
        const AppError throughKeys = refusal([&] { DataFileKey::openForReading(db, file, support); });
        QCOMPARE(throughKeys.number(), -24);
        QVERIFY2(throughKeys.description().contains(named), qPrintable(throughKeys.description()));

        if (!settings.isEmpty()) {
            const AppError wrongKey = refusal([&] { db.open(file, "wrong key"); });
            QCOMPARE(wrongKey.number(), -26); // not a database: the key
            QVERIFY2(!wrongKey.description().contains(named), qPrintable(wrongKey.description()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_CipherFormat)
#include "tst_cipherformat.moc"
