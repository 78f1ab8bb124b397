#include "Database.h"
#include "ReadAhead.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kPage = 1024;

// A file in memory that counts the reads made of it.
struct MemoryFile {
    sqlite3_file base;
    std::vector<char> bytes;
    int reads = 0;
    qint64 bytesRead = 0;
};

int readMemory(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* memory = reinterpret_cast<MemoryFile*>(file);
    ++memory->reads;
    memory->bytesRead += amount;
    if (offset + amount > qint64(memory->bytes.size()))
        return SQLITE_IOERR_SHORT_READ;
    std::memcpy(buffer, memory->bytes.data() + offset, size_t(amount));
    return SQLITE_OK;
}

int sizeOfMemory(sqlite3_file* file, sqlite3_int64* size) {
    *size = sqlite3_int64(reinterpret_cast<MemoryFile*>(file)->bytes.size());
    return SQLITE_OK;
}

// Only what the read ahead calls.
sqlite3_io_methods memoryMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xRead = readMemory;
    methods.xFileSize = sizeOfMemory;
    return methods;
}

struct Fixture {
    const sqlite3_io_methods methods = memoryMethods();
    MemoryFile file;
    ReadAhead readAhead;
    int asked = 0;

    explicit Fixture(int pages) {
        file.base.pMethods = &methods;
        file.bytes.resize(size_t(pages) * kPage);
        for (size_t i = 0; i < file.bytes.size(); ++i)
            file.bytes[i] = char(i * 7 + i / kPage);
    }

    // As the file layer reads: from what was read ahead, or else from the file.
    QByteArray readPage(qint64 page) {
        ++asked;
        QByteArray buffer(kPage, '\0');
        sqlite3_file* inner = &file.base;
        if (!readAhead.read(inner, buffer.data(), kPage, page * kPage))
            readMemory(inner, buffer.data(), kPage, page * kPage);
        return buffer;
    }

    QByteArray onDisk(qint64 page) const { return QByteArray(file.bytes.data() + page * kPage, kPage); }
};

} // namespace

class tst_ReadAhead : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // A table's pages in file order with pages of other tables between them, and now
    // and then a page of the tree above: few reads of the file, the same bytes.
    void aScanInFileOrderTakesFewReads() {
        Fixture fixture(3000);
        for (qint64 page = 0; page < 2900; page += 1 + page % 3) {
            QCOMPARE(fixture.readPage(page), fixture.onDisk(page));
            if (page % 97 == 0)
                QCOMPARE(fixture.readPage(2990), fixture.onDisk(2990));
        }
        QVERIFY2(
            fixture.file.reads * 10 < fixture.asked,
            qPrintable(QStringLiteral("%1 reads for %2 pages").arg(fixture.file.reads).arg(fixture.asked)));
        // Read ahead as far as the run had come: less than twice the file read in all.
        QVERIFY(fixture.file.bytesRead < 2 * qint64(fixture.file.bytes.size()));
    }

    // Pages looked up here and there are read as asked, nothing more.
    void pagesOutOfOrderAreReadAsAsked() {
        Fixture fixture(3000);
        std::mt19937 random(7);
        for (int i = 0; i < 2000; ++i) {
            const qint64 page = qint64(random() % 3000);
            QCOMPARE(fixture.readPage(page), fixture.onDisk(page));
        }
        QVERIFY(fixture.file.bytesRead <= qint64(fixture.asked + 64) * kPage);
    }

    // Once the file may have changed, nothing read before is served.
    void forgottenBytesAreReadAgain() {
        Fixture fixture(100);
        for (qint64 page = 0; page < 20; ++page)
            fixture.readPage(page);
        std::fill(fixture.file.bytes.begin(), fixture.file.bytes.end(), 'x');
        fixture.readAhead.forget();
        for (qint64 page = 20; page < 40; ++page)
            QCOMPARE(fixture.readPage(page), QByteArray(kPage, 'x'));
    }

    // A connection that read part of a table (and further ahead) sees every change
    // another one committed since, and its own.
    void readersSeeCommittedChanges() {
        const QString file = m_dir.filePath(QStringLiteral("changed.db"));
        Database writer;
        writer.open(file, "k", true);
        writer.execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Note TEXT, Amount INTEGER)"));
        writer.execute(QStringLiteral("CREATE INDEX T_Amount ON T (Amount)"));
        writer.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                           "5000) INSERT INTO T (Note, Amount) SELECT hex(randomblob(60)), 1 FROM n"));
        Database reader;
        reader.openForReading(file, "k");
        const QString sum = QStringLiteral("SELECT sum(Amount) AS s FROM T WHERE ID > ? AND ID <= ?");
        const auto sumOf = [&](Database& db, int after, int upTo) {
            return db.query(sum, {after, upTo}).integer(0, QStringLiteral("s"));
        };
        QCOMPARE(sumOf(reader, 0, 3000), 3000);
        writer.execute(QStringLiteral("UPDATE T SET Amount = 2"));
        QCOMPARE(sumOf(reader, 3000, 3200), 400);
        QCOMPARE(sumOf(reader, 3200, 5000), 3600);
        writer.execute(QStringLiteral("UPDATE T SET Amount = 3 WHERE ID > 2500"));
        QCOMPARE(sumOf(writer, 0, 5000), 12500);
        QCOMPARE(sumOf(writer, 3000, 3200), 600);
        QCOMPARE(sumOf(reader, 0, 5000), 12500);
    }
};

QTEST_GUILESS_MAIN(tst_ReadAhead)
#include "tst_readahead.moc"
