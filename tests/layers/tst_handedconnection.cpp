#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "LotDrawStore.h"
#include "PropertyValueStore.h"
#include "RegionStore.h"
#include "SupplierRecord.h"
#include "TestDataFile.h"
#include "UserAccounts.h"

#include <QFile>
#include <QtTest>

// The stores change the connection they are handed, never another: each change
// runs on a second copy of the data file while the test's own connection stays on the first.
class TestHandedConnection : public QObject {
    Q_OBJECT

private slots:
    void changeReachesOnlyTheHandedConnection_data();
    void changeReachesOnlyTheHandedConnection();
};

namespace {

struct Change {
    void (*run)(Database& db);
    const char* countSql; // how many rows show the change
};

const Change kChanges[] = {
    {[](Database& db) { RegionStore::addProvince(db, QStringLiteral("测试省"), 99, nullptr); },
     "SELECT count(*) AS n FROM Province WHERE Name = '测试省'"},
    {[](Database& db) { PropertyValueStore::add(db, 1, QStringLiteral("测试属性")); },
     "SELECT count(*) AS n FROM Pro1 WHERE Name = '测试属性'"},
    {[](Database& db) {
         LotDrawStore::addDraw(db, {QStringLiteral("测试抽签"), 1, 1});
     },
     "SELECT count(*) AS n FROM CQ WHERE cqName = '测试抽签'"},
    {[](Database& db) {
         UserAccounts::addAccount(db, QStringLiteral("测试用户"), 1, QStringLiteral("abc123"));
     },
     "SELECT count(*) AS n FROM Users WHERE Name = '测试用户'"},
    {[](Database& db) {
         QVariantList values(SupplierRecord::editorColumns().size(), 0);
         values[SupplierRecord::editorColumns().indexOf(QStringLiteral("Name"))] =
             QStringLiteral("测试供应商");
         SupplierRecord::insert(db, values);
     },
     "SELECT count(*) AS n FROM Supplier WHERE Name = '测试供应商'"},
};

qint64 count(Database& db, const char* sql) {
    return db.query(QString::fromUtf8(sql)).integer(0, QStringLiteral("n"));
}

} // namespace

void TestHandedConnection::changeReachesOnlyTheHandedConnection_data() {
    QTest::addColumn<int>("change");
    const char* names[] = {"region", "property value", "lot draw", "user account", "supplier"};
    static_assert(std::size(names) == std::size(kChanges));
    for (int i = 0; i < int(std::size(kChanges)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestHandedConnection::changeReachesOnlyTheHandedConnection() {
    QFETCH(int, change);
    TestDataFile file;
    QVERIFY(file.isValid());
    const QString copyPath = file.supportFolder() + QStringLiteral("Copy.Dll");
    QVERIFY(QFile::copy(file.dataFile(), copyPath));
    Database copy;
    DataFileKey::open(copy, copyPath, file.supportFolder());

    const Change& c = kChanges[change];
    const qint64 before = count(file.db(), c.countSql);
    QCOMPARE(count(copy, c.countSql), before);
    c.run(copy);
    QCOMPARE(count(copy, c.countSql), before + 1);
    QCOMPARE(count(file.db(), c.countSql), before);
}

QTEST_GUILESS_MAIN(TestHandedConnection)
#include "tst_handedconnection.moc"
