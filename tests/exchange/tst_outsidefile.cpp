#include "AppState.h"
#include "BackupEngine.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataRestore.h"
#include "Database.h"
#include "FileDialogs.h"
#include "MessageBoxRecorder.h"
#include "ProgramSchemaText.h"
#include "Session.h"
#include "TestDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Files from outside that hold exactly the program's schema and yet not the form the program
// writes: each is refused by the restore and by the take-over at the start, with the first
// thing found, and the office's data file stays as it was with nothing left beside it. A file
// in WAL mode is taken, converted, its newest rows kept.
class tst_OutsideFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

    static QByteArray digest(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    }
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QString repeated(const QString& text, int times) {
        return QStringLiteral("replace(hex(zeroblob(%1)), '00', '%2')").arg(times).arg(text);
    }

    // A writer that keeps a file in WAL mode open, its newest row still in the WAL.
    std::unique_ptr<Database> m_walWriter;

    // Makes `path` from the data file at `source` (built-in key) as `kind` says.
    void craft(const QString& source, const QString& path, const QString& kind) {
        QFile::remove(path);
        if (kind == u"utf16") {
            Database made;
            made.open(path, DataFileKey::builtIn(), true);
            made.executeScript(QStringLiteral("PRAGMA encoding = 'UTF-16le';") +
                               QString::fromUtf8(programSchemaText()) +
                               QStringLiteral("INSERT INTO publicSet (ID, Version) VALUES (1, '2.00');"));
            return;
        }
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const auto run = [&path](const QString& sql) {
            Database db;
            db.open(path, DataFileKey::builtIn());
            db.executeScript(sql);
        };
        const QString supplier = QStringLiteral("INSERT INTO Supplier (Name, bigClass, smallClass) VALUES ");
        if (kind == u"long name") {
            run(supplier + QStringLiteral("(%1, 1, 0);").arg(repeated(QStringLiteral("甲"), 61)));
        } else if (kind == u"long profile") {
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET Introduce = %1;")
                               .arg(repeated(QStringLiteral("简"), 10'001)));
        } else if (kind == u"many big classes") {
            run(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) "
                "INSERT INTO BigClass (Name) SELECT 'B' || i FROM n;"));
        } else if (kind == u"text in a count") {
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET selNum = 'many';"));
        } else if (kind == u"text in the capital") {
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET Money = '一百万';"));
        } else if (kind == u"negative ID") {
            run(QStringLiteral("INSERT INTO Supplier (ID, Name, bigClass) VALUES (-5, '甲公司', 1);"));
        } else if (kind == u"huge ID") {
            run(QStringLiteral(
                "INSERT INTO Supplier (ID, Name, bigClass) VALUES (9223372036854775807, '甲公司', 1);"));
        } else if (kind == u"invalid UTF-8") {
            run(supplier + QStringLiteral("(CAST(X'E4B8ADFF' AS TEXT), 1, 0);"));
        } else if (kind == u"auto-vacuum") {
            run(QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM;"));
        } else if (kind == u"index swapped") {
            run(supplier + QStringLiteral("('甲公司', 1, 2), ('丙公司', 3, 4);"));
            Database db;
            db.open(path, DataFileKey::builtIn());
            const RecordSet roots =
                db.query(QStringLiteral("SELECT name, rootpage FROM sqlite_master WHERE name IN "
                                        "('Supplier_bigClass', 'Supplier_smallClass') "
                                        "ORDER BY name"));
            db.executeScript(
                QStringLiteral("PRAGMA writable_schema = ON;"
                               "UPDATE sqlite_master SET rootpage = %1 WHERE name = 'Supplier_bigClass';"
                               "UPDATE sqlite_master SET rootpage = %2 WHERE name = 'Supplier_smallClass';")
                    .arg(roots.integer(1, QStringLiteral("rootpage")))
                    .arg(roots.integer(0, QStringLiteral("rootpage"))));
        } else if (kind == u"null in a NOT NULL column") {
            QString original;
            {
                Database db;
                db.open(path, DataFileKey::builtIn());
                original = db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Pro1'"))
                               .text(0, QStringLiteral("sql"));
            }
            run(QStringLiteral(
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'NOT NULL', "
                "'') WHERE name = 'Pro1';"));
            run(QStringLiteral("INSERT INTO Pro1 (Name) VALUES (NULL);"));
            Database db;
            db.open(path, DataFileKey::builtIn());
            db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
            db.execute(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = 'Pro1'"), {original});
        } else if (kind == u"WAL") {
            m_walWriter = std::make_unique<Database>();
            m_walWriter->open(path, DataFileKey::builtIn());
            m_walWriter->executeScript(QStringLiteral("PRAGMA journal_mode = WAL;") + supplier +
                                       QStringLiteral("('最新的供应商', 1, 0);"));
            QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        } else {
            QFAIL("unknown kind");
        }
    }

    static qint64 suppliersNamed(const QString& path, const QString& name) {
        Database db;
        DataFileKey::openForReading(db, path, appPath + QStringLiteral("Support/"));
        return db.query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE Name = ?"), {name})
            .integer(0, QStringLiteral("n"));
    }

    // After a WAL file was taken: the data file is in the program's mode, nothing beside it,
    // and the program's own backup holds the newest row.
    void newestRowReachesTheBackup(const TestDataFile& data) {
        QCOMPARE(
            data.db().query(QStringLiteral("PRAGMA journal_mode")).text(0, QStringLiteral("journal_mode")),
            QStringLiteral("delete"));
        QCOMPARE(suppliersNamed(data.dataFile(), QStringLiteral("最新的供应商")), 1);
        for (const QString& name : filesIn(data.supportFolder()))
            QVERIFY2(!name.startsWith(QStringLiteral("Kelvaro.Dll-")) &&
                         !name.startsWith(QStringLiteral("Kelvaro_New")) &&
                         !name.contains(QStringLiteral(".partial")),
                     qPrintable(name));
        const QString backup = m_home.filePath(QStringLiteral("after.KVB"));
        BackupEngine::copyDataFile(data.db(), backup, false, "admin");
        QCOMPARE(suppliersNamed(backup, QStringLiteral("最新的供应商")), 1);
        QFile::remove(backup);
    }

    void removeKeptCopies() {
        for (const QString& kept : QDir(m_home.path()).entryList({QStringLiteral("Kelvaro*")}, QDir::Files))
            QFile::remove(m_home.filePath(kept));
    }

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void cleanup() {
        m_walWriter.reset();
        FileDialogs::setHandler({});
    }

    void craftedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("long name") << "long name"
                                   << "供应商名称超过60个字（第 1 行）";
        QTest::newRow("long 企业简介") << "long profile"
                                       << "企业简介超过10000个字（第 1 行）";
        QTest::newRow("many rows in a small table") << "many big classes"
                                                    << "超过本系统的上限2000行";
        QTest::newRow("text in a count") << "text in a count"
                                         << "抽中次数不是整数（第 1 行）";
        QTest::newRow("text in the capital") << "text in the capital"
                                             << "注册资金不是数字（第 1 行）";
        QTest::newRow("negative ID") << "negative ID"
                                     << "供应商的ID -5超出本系统的范围（第 1 行）";
        QTest::newRow("ID past 32 bits") << "huge ID"
                                         << "供应商的ID 9223372036854775807超出本系统的范围";
        QTest::newRow("invalid UTF-8") << "invalid UTF-8"
                                       << "供应商名称含有无效的UTF-8文字（第 1 行）";
        QTest::newRow("UTF-16 encoding") << "utf16"
                                         << "数据文件的文字编码是UTF-16le";
        QTest::newRow("auto-vacuum") << "auto-vacuum"
                                     << "自动整理（auto_vacuum=FULL）";
        QTest::newRow("index disagreeing with its table") << "index swapped"
                                                          << "完整性检查没有通过";
        QTest::newRow("NULL in a NOT NULL column") << "null in a NOT NULL column"
                                                   << "供应商属性1的选项为空（第 5 行）";
        QTest::newRow("WAL mode") << "WAL" << QString();
    }

    void restoreTakesOnlyTheProgramsForm_data() { craftedFiles_data(); }
    void restoreTakesOnlyTheProgramsForm() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        TestDataFile data;
        const QString chosen = m_home.filePath(QStringLiteral("chosen.KVB"));
        craft(data.dataFile(), chosen, kind);
        const QByteArray before = digest(data.dataFile());
        const QStringList beside = filesIn(data.supportFolder());
        MessageBoxRecorder boxes;
        boxes.queueAnswer(QMessageBox::Yes);
        FileDialogs::setHandler([chosen](const FileDialogs::Request&) { return chosen; });

        const bool restored = restoreDataFile(nullptr, data.session(), QString());

        if (refusal.isEmpty()) {
            QVERIFY2(restored, qPrintable(boxes.texts().join(u'\n')));
            newestRowReachesTheBackup(data);
        } else {
            QVERIFY(!restored);
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("所选文件不能用于恢复：")) &&
                         boxes.texts().first().contains(refusal),
                     qPrintable(boxes.texts().first()));
            QCOMPARE(digest(data.dataFile()), before);
            QCOMPARE(filesIn(data.supportFolder()), beside);
            QVERIFY(data.db().isOpen());
        }
        removeKeptCopies();
        m_walWriter.reset();
        QFile::remove(chosen);
        QFile::remove(chosen + QStringLiteral("-wal"));
        QFile::remove(chosen + QStringLiteral("-shm"));
    }

    void takeOverTakesOnlyTheProgramsForm_data() { craftedFiles_data(); }
    void takeOverTakesOnlyTheProgramsForm() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        TestDataFile data(false);
        craft(data.dataFile(), replacementFilePath(), kind);
        // The install has its key already, so that the start leaves the data file's bytes alone.
        {
            Database db;
            db.open(data.dataFile(), DataFileKey::builtIn());
            db.rekey(QByteArray(64, 'a'));
        }
        DataFileKey::store(data.supportFolder(), QByteArray(64, 'a'));
        const QByteArray before = digest(data.dataFile());
        QStringList beside = filesIn(data.supportFolder());
        MessageBoxRecorder boxes;

        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);

        if (refusal.isEmpty()) {
            newestRowReachesTheBackup(data);
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY2(boxes.texts().first().contains(QStringLiteral("无法使用：")) &&
                         boxes.texts().first().contains(refusal),
                     qPrintable(boxes.texts().first()));
            QCOMPARE(digest(data.dataFile()), before);
            beside.removeOne(QStringLiteral("Kelvaro_New.Dll"));
            beside << QStringLiteral("Kelvaro_New.Dll.unusable-2026-05-14 09_30_05");
            beside.sort();
            QCOMPARE(filesIn(data.supportFolder()), beside);
        }
        removeKeptCopies();
        data.db().close();
    }
};

QTEST_MAIN(tst_OutsideFile)
#include "tst_outsidefile.moc"
