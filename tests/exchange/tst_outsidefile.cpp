/*
 * Feeds the restore and the start-time take-over files that don't have the program's form and
 * checks each is refused with one message naming the first problem found, while the office's data
 * file keeps its exact bytes. craft makes each variant, mostly by copying the test data file and
 * editing it with SQL, and the shared _data functions give restore and take-over the same rows;
 * makeSpecial does the same for pipes, folders and links. Restore tests answer the file dialog
 * through FileDialogs::setHandler and record boxes with MessageBoxRecorder; take-over tests put
 * the file at replacementFilePath and call openDataFile. Rows with no refusal must be taken, and
 * newestRowReachesTheBackup then checks the result.
 */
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
#include <sys/stat.h>

// Files from outside that hold exactly the program's schema and yet not the form the program
// writes: each is refused by the restore and by the take-over at the start, with the first
// thing found, and the office's data file stays as it was with nothing left beside it. A file
// in WAL mode is taken, converted, its newest rows kept.
class tst_OutsideFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The start names a refused replacement after this time, so takeOverTakesOnlyTheProgramsForm
    // can spell out the renamed files exactly.
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

    // Hashes the whole file; a file that can't be opened gives an empty array, so both sides of a
    // comparison would then be empty.
    static QByteArray digest(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    }
    // Hidden files are listed too and the list is sorted by name, so a leftover -wal or -shm file
    // shows up and two lists compare in order.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Builds an SQL expression rather than a literal: zeroblob(n) is n zero bytes, hex turns them
    // into n pairs of '00', and replace turns each pair into the text; for times 3 that is
    // '000000', then three copies of the text.
    static QString repeated(const QString& text, int times) {
        return QStringLiteral("replace(hex(zeroblob(%1)), '00', '%2')").arg(times).arg(text);
    }

    // A writer that keeps a file in WAL mode open, its newest row still in the WAL.
    std::unique_ptr<Database> m_walWriter;

    // Makes `path` from the data file at `source` (built-in key) as `kind` says.
    void craft(const QString& source, const QString& path, const QString& kind) {
        // QFile::copy won't overwrite an existing file, so a file left by an earlier row must go
        // first.
        QFile::remove(path);
        // The UTF-16 file is made new, as SQLite only accepts a text encoding before the database
        // holds any content; it gets the program's schema and a settings row, nothing else.
        if (kind == u"utf16") {
            Database made;
            made.open(path, DataFileKey::builtIn(), true);
            made.executeScript(QStringLiteral("PRAGMA encoding = 'UTF-16le';") +
                               QString::fromUtf8(programSchemaText()) +
                               QStringLiteral("INSERT INTO publicSet (ID, Version) VALUES (1, '2.00');"));
            return;
        }
        QVERIFY(QFile::copy(source, path));
        // The copy is given owner read and write so that every script below can open it for
        // writing.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Each script runs on its own connection, closed at the end of the lambda, so a schema
        // edited through writable_schema is read afresh by the next script.
        const auto run = [&path](const QString& sql) {
            Database db;
            db.open(path, DataFileKey::builtIn());
            db.executeScript(sql);
        };
        const QString supplier = QStringLiteral("INSERT INTO Supplier (Name, bigClass, smallClass) VALUES ");
        // 61 characters, one past the limit the refusal names; the next two kinds likewise go one
        // past 10,000 characters and 2,000 rows.
        if (kind == u"long name") {
            run(supplier + QStringLiteral("(%1, 1, 0);").arg(repeated(QStringLiteral("甲"), 61)));
        } else if (kind == u"long profile") {
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET Introduce = %1;")
                               .arg(repeated(QStringLiteral("简"), 10'001)));
        } else if (kind == u"many big classes") {
            // The recursive CTE counts 1 to 2001 and inserts one BigClass row for each.
            run(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) "
                "INSERT INTO BigClass (Name) SELECT 'B' || i FROM n;"));
        } else if (kind == u"text in a count") {
            // 'many' can't be read as a number, so SQLite keeps it as text in the count column;
            // the same holds for the capital below.
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET selNum = 'many';"));
        } else if (kind == u"text in the capital") {
            run(supplier + QStringLiteral("('甲公司', 1, 0); UPDATE Supplier SET Money = '一百万';"));
        } else if (kind == u"negative ID") {
            run(QStringLiteral("INSERT INTO Supplier (ID, Name, bigClass) VALUES (-5, '甲公司', 1);"));
        } else if (kind == u"huge ID") {
            // The largest 64-bit integer, far past the 32-bit range the refusal is about.
            run(QStringLiteral(
                "INSERT INTO Supplier (ID, Name, bigClass) VALUES (9223372036854775807, '甲公司', 1);"));
        } else if (kind == u"invalid UTF-8") {
            // The last byte, 0xFF, never occurs in UTF-8, and the CAST stores the bytes as text
            // unchanged.
            run(supplier + QStringLiteral("(CAST(X'E4B8ADFF' AS TEXT), 1, 0);"));
        } else if (kind == u"earlier build's texts") {
            // What earlier builds' boxes let a window store: a 60-character 评标地点 and a
            // 1,001-character 签字栏内容.
            run(QStringLiteral("INSERT INTO Project (prjNo, Name, Address) VALUES ('P1', '项目', %1);"
                               "UPDATE publicSet SET SignContent = %2;")
                    .arg(repeated(QStringLiteral("地"), 60), repeated(QStringLiteral("签"), 1'001)));
        } else if (kind == u"settings row not 1") {
            // ignore_check_constraints lets the settings row take ID 2 against its CHECK
            // constraint.
            run(QStringLiteral("PRAGMA ignore_check_constraints = ON; UPDATE publicSet SET ID = 2;"));
        } else if (kind == u"damaged schema") {
            // Pro6's stored CREATE statement is cut to an opening parenthesis, so the schema can
            // no longer be parsed.
            run(QStringLiteral("PRAGMA writable_schema = ON;"
                               "UPDATE sqlite_master SET sql = 'CREATE TABLE Pro6 (' WHERE name = 'Pro6';"));
        } else if (kind == u"auto-vacuum") {
            // auto_vacuum only changes on a database that already has tables when VACUUM rebuilds
            // it, hence both in one script.
            run(QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM;"));
        } else if (kind == u"index swapped") {
            // Two suppliers with different class values, so the two indexes hold different entries
            // and swapping them is visible.
            run(supplier + QStringLiteral("('甲公司', 1, 2), ('丙公司', 3, 4);"));
            Database db;
            db.open(path, DataFileKey::builtIn());
            // Ordered by name, row 0 is Supplier_bigClass and row 1 Supplier_smallClass; each
            // index is given the other's root page, so its entries no longer match the table and
            // the integrity check fails.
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
            // Pro1's original CREATE text is kept so it can be put back after the NULL is in.
            QString original;
            {
                Database db;
                db.open(path, DataFileKey::builtIn());
                original = db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Pro1'"))
                               .text(0, QStringLiteral("sql"));
            }
            // Dropping NOT NULL from the stored text lets the next connection insert a NULL name.
            run(QStringLiteral(
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'NOT NULL', "
                "'') WHERE name = 'Pro1';"));
            run(QStringLiteral("INSERT INTO Pro1 (Name) VALUES (NULL);"));
            Database db;
            db.open(path, DataFileKey::builtIn());
            db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
            // The original text goes back, bound as a parameter so its quotes need no escaping;
            // the schema again says NOT NULL while a row holds NULL.
            db.execute(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = 'Pro1'"), {original});
        } else if (kind == u"WAL") {
            // The connection stays open in m_walWriter: SQLite checkpoints and removes the WAL
            // when the last connection closes, which would move the newest row back into the main
            // file.
            m_walWriter = std::make_unique<Database>();
            m_walWriter->open(path, DataFileKey::builtIn());
            m_walWriter->executeScript(QStringLiteral("PRAGMA journal_mode = WAL;") + supplier +
                                       QStringLiteral("('最新的供应商', 1, 0);"));
            // Checks that the WAL holds data, so the take-over has something to fold in.
            QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        } else if (kind == u"foreign WAL") {
            // The WAL of another data file, with a key of its own, beside the chosen one.
            const QString other = path + QStringLiteral(".other");
            // The other copy is rekeyed to a key of its own before its writer switches it to WAL
            // mode, so its WAL is written under that key.
            QVERIFY(QFile::copy(source, other));
            QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
            {
                Database db;
                db.open(other, DataFileKey::builtIn());
                db.rekey(QByteArray(64, 'c'));
            }
            m_walWriter = std::make_unique<Database>();
            m_walWriter->open(other, QByteArray(64, 'c'));
            m_walWriter->executeScript(QStringLiteral("PRAGMA journal_mode = WAL;") + supplier +
                                       QStringLiteral("('别的供应商', 1, 0);"));
            // Only the WAL is copied, under the name SQLite uses for the chosen file's own WAL;
            // the writer stays open so the WAL isn't checkpointed away first.
            QVERIFY(QFile::copy(other + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
        } else {
            // A misspelled kind in the data table fails the row here instead of passing unchanged.
            QFAIL("unknown kind");
        }
    }

    // Counts suppliers by exact name, opening the file through DataFileKey::openForReading with
    // the Support folder under appPath; it is used on both the data file and a backup.
    static qint64 suppliersNamed(const QString& path, const QString& name) {
        Database db;
        DataFileKey::openForReading(db, path, appPath + QStringLiteral("Support/"));
        return db.query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE Name = ?"), {name})
            .integer(0, QStringLiteral("n"));
    }

    // After a WAL file was taken: the data file is in the program's mode, nothing beside it,
    // and the program's own backup holds the newest row.
    void newestRowReachesTheBackup(const TestDataFile& data, const QString& kind) {
        // This case has no WAL and no newest row: it only checks that a 60-character Address and a
        // 1,001-character SignContent came through whole.
        if (kind == u"earlier build's texts") {
            const RecordSet taken =
                data.db().query(QStringLiteral("SELECT length(Address) AS a, (SELECT length(SignContent) "
                                               "FROM publicSet) AS s FROM Project"));
            QCOMPARE(taken.integer(0, QStringLiteral("a")), 60);
            QCOMPARE(taken.integer(0, QStringLiteral("s")), 1'001);
            return;
        }
        // After the take-over the file must be back in rollback-journal mode, reported as delete.
        QCOMPARE(
            data.db().query(QStringLiteral("PRAGMA journal_mode")).text(0, QStringLiteral("journal_mode")),
            QStringLiteral("delete"));
        QCOMPARE(suppliersNamed(data.dataFile(), QStringLiteral("最新的供应商")), 1);
        // No sidecar, pending replacement or partial copy may be left in the support folder.
        for (const QString& name : filesIn(data.supportFolder()))
            QVERIFY2(!name.startsWith(QStringLiteral("Kelvaro.Dll-")) &&
                         !name.startsWith(QStringLiteral("Kelvaro_New")) &&
                         !name.contains(QStringLiteral(".partial")),
                     qPrintable(name));
        const QString backup = m_home.filePath(QStringLiteral("after.KVB"));
        // A backup made by the program from the open data file must still hold the row that was
        // only in the WAL; it is removed after the count.
        BackupEngine::copyDataFile(data.db(), backup, false, "admin");
        QCOMPARE(suppliersNamed(backup, QStringLiteral("最新的供应商")), 1);
        QFile::remove(backup);
    }

    // The install has its key already, so that the start leaves the data file's bytes alone.
    static void keyInstall(const TestDataFile& data) {
        {
            // The data file is rekeyed while it still opens with the built-in key, and the same
            // key is stored in the support folder so the start finds the key it needs.
            Database db;
            db.open(data.dataFile(), DataFileKey::builtIn());
            db.rekey(QByteArray(64, 'a'));
        }
        DataFileKey::store(data.supportFolder(), QByteArray(64, 'a'));
    }

    // Clears the home folder of files matching the program's name pattern, so they don't appear in
    // a later row's listing.
    void removeKeptCopies() {
        for (const QString& kept : QDir(m_home.path()).entryList({QStringLiteral("Kelvaro*")}, QDir::Files))
            QFile::remove(m_home.filePath(kept));
    }

private slots:
    void initTestCase() {
        // Anything written under the home folder lands in the temporary folder.
        qputenv("HOME", m_home.path().toUtf8());
        // Every reader of Clock gets the fixed time until cleanupTestCase clears it.
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void cleanup() {
        // Closing the WAL writer and clearing the dialog handler keeps one row's open file or
        // chosen path from reaching the next.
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
        // An empty refusal means the file must be taken; this row and WAL mode are the only such
        // rows.
        QTest::newRow("an earlier build's long texts") << "earlier build's texts" << QString();
        QTest::newRow("auto-vacuum") << "auto-vacuum"
                                     << "自动整理（auto_vacuum=FULL）";
        QTest::newRow("settings row breaking its CHECK") << "settings row not 1"
                                                         << "该文件已损坏（系统设置的ID不是1）";
        QTest::newRow("damaged schema") << "damaged schema"
                                        << "该文件已损坏。";
        QTest::newRow("index disagreeing with its table") << "index swapped"
                                                          << "完整性检查没有通过";
        QTest::newRow("NULL in a NOT NULL column") << "null in a NOT NULL column"
                                                   << "供应商属性1的选项为空（第 5 行）";
        QTest::newRow("WAL mode") << "WAL" << QString();
        QTest::newRow("another file's WAL") << "foreign WAL"
                                            << "-wal”不属于该文件";
    }

    // Restore and take-over share the same rows.
    void restoreTakesOnlyTheProgramsForm_data() { craftedFiles_data(); }
    void restoreTakesOnlyTheProgramsForm() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        TestDataFile data;
        const QString chosen = m_home.filePath(QStringLiteral("chosen.KVB"));
        // The variant is made from the test data file before anything else touches it.
        craft(data.dataFile(), chosen, kind);
        const QByteArray before = digest(data.dataFile());
        const QStringList beside = filesIn(data.supportFolder());
        MessageBoxRecorder boxes;
        // A Yes is ready for any question the restore asks; in refusal rows only the refusal box
        // may appear.
        boxes.queueAnswer(QMessageBox::Yes);
        // The file dialog returns the crafted path for any request.
        FileDialogs::setHandler([chosen](const FileDialogs::Request&) { return chosen; });

        const bool restored = restoreDataFile(nullptr, data.session(), QString());

        if (refusal.isEmpty()) {
            // If a file that should be taken is refused, the boxes shown are printed.
            QVERIFY2(restored, qPrintable(boxes.texts().join(u'\n')));
            newestRowReachesTheBackup(data, kind);
        } else {
            QVERIFY(!restored);
            // Exactly one box, the refusal: no confirmation comes before the file is found wrong.
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("所选文件不能用于恢复：")) &&
                         boxes.texts().first().contains(refusal),
                     qPrintable(boxes.texts().first()));
            // The refusal leaves the data file byte for byte as it was, nothing new beside it, and
            // the connection open.
            QCOMPARE(digest(data.dataFile()), before);
            QCOMPARE(filesIn(data.supportFolder()), beside);
            QVERIFY(data.db().isOpen());
        }
        removeKeptCopies();
        // The WAL writer is closed before its files are deleted; the .other files come from the
        // foreign WAL row.
        m_walWriter.reset();
        QFile::remove(chosen);
        QFile::remove(chosen + QStringLiteral("-wal"));
        QFile::remove(chosen + QStringLiteral("-shm"));
        for (const QString& other :
             QDir(m_home.path()).entryList({QStringLiteral("chosen.KVB.other*")}, QDir::Files))
            QFile::remove(m_home.filePath(other));
    }

    void takeOverTakesOnlyTheProgramsForm_data() { craftedFiles_data(); }
    void takeOverTakesOnlyTheProgramsForm() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        TestDataFile data(false);
        // The replacement is crafted from the data file while it still has the built-in key that
        // craft opens with; keyInstall rekeys only afterwards.
        craft(data.dataFile(), replacementFilePath(), kind);
        keyInstall(data);
        const QByteArray before = digest(data.dataFile());
        QStringList beside = filesIn(data.supportFolder());
        MessageBoxRecorder boxes;

        // A refused replacement doesn't stop the start: the existing data file still opens.
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);

        if (refusal.isEmpty()) {
            newestRowReachesTheBackup(data, kind);
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY2(boxes.texts().first().contains(QStringLiteral("无法使用：")) &&
                         boxes.texts().first().contains(refusal),
                     qPrintable(boxes.texts().first()));
            QCOMPARE(digest(data.dataFile()), before);
            // The refused replacement is expected renamed with an unusable mark and the fixed
            // clock's time, its WAL renamed along with it when there was one.
            beside.removeOne(QStringLiteral("Kelvaro_New.Dll"));
            beside << QStringLiteral("Kelvaro_New.Dll.unusable-2026-05-14 09_30_05");
            if (beside.removeOne(QStringLiteral("Kelvaro_New.Dll-wal")))
                beside << QStringLiteral("Kelvaro_New.Dll.unusable-2026-05-14 09_30_05-wal");
            // filesIn sorts by name, so the expected list is sorted too.
            beside.sort();
            QCOMPARE(filesIn(data.supportFolder()), beside);
        }
        removeKeptCopies();
        // The connection opened by openDataFile is closed before the next row.
        data.db().close();
    }

    // What stands at `path` when it is no regular file: a pipe or a folder, or a link to one of
    // them or to /dev/zero.
    static void makeSpecial(const QString& path, const QString& kind, bool linked) {
        // A device row always points at /dev/zero and is only used linked; otherwise the pipe or
        // folder is made at path, or at path.target when a link is to point at it.
        const QString made = kind == u"device" ? QStringLiteral("/dev/zero")
                                               : path + (linked ? QStringLiteral(".target") : QString());
        // Mode 0600, and mkfifo returns 0 on success.
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(made));
        if (linked)
            QVERIFY(QFile::link(made, path));
    }
    // A real folder is removed with rmdir, while a link, even one to a folder, is removed as a
    // file so its target isn't followed.
    static void removeSpecial(const QString& path) {
        for (const QString& made : {path, path + QStringLiteral(".target")}) {
            if (QFileInfo(made).isDir() && !QFileInfo(made).isSymLink())
                QDir().rmdir(made);
            else
                QFile::remove(made);
        }
    }
    // System entries are listed too, so a pipe or a dangling link left behind is seen.
    static QStringList everythingIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // Only a regular file is taken from outside: a device, a pipe or a folder (or a link to one)
    // as the chosen backup or as the replacement is refused at once, by what it is, and nothing
    // is written beside the data file.
    void specialFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("linked");
        // named is the wording the refusal must contain for that kind.
        QTest::addColumn<QString>("named");
        QTest::newRow("link to /dev/zero") << "device" << true << "指向字符设备的符号链接";
        QTest::newRow("pipe") << "pipe" << false << "不是普通文件，而是命名管道（FIFO）";
        QTest::newRow("link to a pipe") << "pipe" << true << "指向命名管道（FIFO）的符号链接";
        QTest::newRow("folder") << "folder" << false << "不是普通文件，而是文件夹";
        QTest::newRow("link to a folder") << "folder" << true << "指向文件夹的符号链接";
    }

    // A backup with one byte changed in one page, each page in turn, as a failing stick or disk
    // leaves it: every copy is refused as damaged, in the program's words and not the engine's,
    // and the office's data file stays as it was.
    void aDamagedBackupIsNamedAsDamaged() {
        TestDataFile data;
        const QString sound = m_home.filePath(QStringLiteral("sound.KVB"));
        const QString chosen = m_home.filePath(QStringLiteral("flipped.KVB"));
        // Every page in use: a free page that holds nothing is read by no check (a known gap
        // of the gate, in docs/DATA-FILE.md), and this test is about the pages that are read.
        data.db().executeScript(QStringLiteral("VACUUM;"));
        // VACUUM leaves no free page, so every page the loop damages is one the checks read.
        QCOMPARE(data.db().query(QStringLiteral("PRAGMA freelist_count")).value(0, 0).toInt(), 0);
        BackupEngine::copyDataFile(data.db(), sound, false, "admin");
        QFile soundFile(sound);
        QVERIFY(soundFile.open(QIODevice::ReadOnly));
        const QByteArray soundBytes = soundFile.readAll();
        // The test takes the page size as 1024 bytes and walks the backup page by page.
        constexpr int kPage = 1024;
        const int pages = int(soundBytes.size() / kPage);
        // More than ten pages, so the damage lands in several kinds of page.
        QVERIFY(pages > 10);
        const QByteArray before = digest(data.dataFile());
        FileDialogs::setHandler([chosen](const FileDialogs::Request&) { return chosen; });
        QStringList notNamedDamaged;
        for (int page = 0; page < pages; ++page) {
            QByteArray bytes = soundBytes;
            // A byte at another place in each page: the header, the cells, the space between
            // them and the cipher's IV and authentication code at the page's end; not the last
            // 12 bytes, the cipher's padding, which nothing reads (the page is whole without them).
            constexpr int kPadding = 12;
            // The offset moves 61 bytes per page and wraps inside the first 1012: page 0 gets byte
            // 7, page 1 byte 1024+68, page 17 byte 17*1024+32, since 1044 % 1012 = 32; the largest
            // offset is 1011, so the padding is never hit.
            const int at = page * kPage + (page * 61 + 7) % (kPage - kPadding);
            // Flips one bit of that byte.
            bytes[at] = char(bytes[at] ^ 0x10);
            QFile file(chosen);
            // Truncate replaces the previous page's copy whole.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
            MessageBoxRecorder boxes;
            const bool restored = restoreDataFile(nullptr, data.session(), QString());
            const QString shown = boxes.texts().join(u'|');
            // Failures are gathered rather than stopping the loop, so one run lists every page
            // that wasn't named damaged.
            if (restored || boxes.shown().size() != 1 ||
                !shown.startsWith(QStringLiteral("所选文件不能用于恢复：该文件已损坏")))
                notNamedDamaged << QStringLiteral("page %1, byte %2: %3").arg(page + 1).arg(at).arg(shown);
        }
        QVERIFY2(notNamedDamaged.isEmpty(), qPrintable(notNamedDamaged.join(u'\n')));
        // After every attempt the data file is unchanged and still open.
        QCOMPARE(digest(data.dataFile()), before);
        QVERIFY(data.db().isOpen());
        QFile::remove(sound);
        QFile::remove(chosen);
    }

    void restoreTakesOnlyARegularFile_data() { specialFiles_data(); }
    void restoreTakesOnlyARegularFile() {
        QFETCH(QString, kind);
        QFETCH(bool, linked);
        QFETCH(QString, named);
        TestDataFile data;
        const QString chosen = m_home.filePath(QStringLiteral("special.KVB"));
        makeSpecial(chosen, kind, linked);
        const QByteArray before = digest(data.dataFile());
        // everythingIn, not filesIn, so a leftover pipe, folder or link would count.
        const QStringList beside = everythingIn(data.supportFolder());
        MessageBoxRecorder boxes;
        FileDialogs::setHandler([chosen](const FileDialogs::Request&) { return chosen; });

        QVERIFY(!restoreDataFile(nullptr, data.session(), QString()));

        QCOMPARE(boxes.shown().size(), 1);
        // The message must name both the chosen path and what stands there.
        QVERIFY2(boxes.texts().first().contains(chosen) && boxes.texts().first().contains(named),
                 qPrintable(boxes.texts().first()));
        QCOMPARE(digest(data.dataFile()), before);
        QCOMPARE(everythingIn(data.supportFolder()), beside);
        QVERIFY(data.db().isOpen());
        removeSpecial(chosen);
    }

    void takeOverTakesOnlyARegularFile_data() { specialFiles_data(); }
    void takeOverTakesOnlyARegularFile() {
        QFETCH(QString, kind);
        QFETCH(bool, linked);
        QFETCH(QString, named);
        TestDataFile data(false);
        keyInstall(data);
        const QString elsewhere = m_home.filePath(QStringLiteral("special"));
        // For a linked row the pipe or folder is made outside the support folder and only the link
        // sits at the replacement path; for a device row nothing is made and the link goes
        // straight to /dev/zero.
        makeSpecial(linked ? elsewhere : replacementFilePath(), kind, false);
        if (linked)
            QVERIFY(QFile::link(kind == u"device" ? QStringLiteral("/dev/zero") : elsewhere,
                                replacementFilePath()));
        const QByteArray before = digest(data.dataFile());
        MessageBoxRecorder boxes;

        // The start still opens the existing data file after refusing the replacement.
        QCOMPARE(openDataFile(data.connectionSlot(), 1), DataFileResult::Opened);

        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("无法使用：")) &&
                     boxes.texts().first().contains(named),
                 qPrintable(boxes.texts().first()));
        QCOMPARE(digest(data.dataFile()), before);
        // No partial copy or taking-over file may be left from the refused attempt.
        for (const QString& name : everythingIn(data.supportFolder()))
            QVERIFY2(!name.contains(QStringLiteral(".partial")) &&
                         !name.contains(QStringLiteral(".taking-over")),
                     qPrintable(name));
        // The database is closed before the special entries are removed, including anything left
        // under the replacement's name.
        data.db().close();
        removeSpecial(elsewhere);
        for (const QString& name : everythingIn(data.supportFolder()))
            if (name.startsWith(QStringLiteral("Kelvaro_New")))
                removeSpecial(data.supportFolder() + name);
    }
};

QTEST_MAIN(tst_OutsideFile)
#include "tst_outsidefile.moc"
