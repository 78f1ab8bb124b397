#include "AppError.h"
#include "AppState.h"
#include "ColumnValues.h"
#include "DrawPicker.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "RandomSource.h"
#include "TestDataFile.h"

#include <QtTest>

// The lot tool's stores and its pick, without a window.
class tst_LotStores : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changesOfSeveralTablesAreAllOrNothing_data();
    void changesOfSeveralTablesAreAllOrNothing();
    void pickIsUniformAmongUndrawnValues();

private:
    TestDataFile* m_data = nullptr;
    SeededRandomSource m_random{20261214};
};

void tst_LotStores::init() {
    m_data = new TestDataFile;
    RandomSource::setInstance(&m_random);
}

void tst_LotStores::cleanup() {
    RandomSource::setInstance(nullptr);
    delete m_data;
}

void tst_LotStores::changesOfSeveralTablesAreAllOrNothing_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("command"); // 0 rename, 1 remove draw, 2 end memory mode, 3 remove picks
    QTest::newRow("rename") << QStringLiteral("BEFORE UPDATE OF cqName ON cqHistory") << 0;
    QTest::newRow("remove draw") << QStringLiteral("BEFORE DELETE ON cqHistory") << 1;
    QTest::newRow("end memory") << QStringLiteral("BEFORE UPDATE OF Used ON cqHistory") << 2;
    QTest::newRow("remove picks") << QStringLiteral("BEFORE DELETE ON cqHistory WHEN old.ID = 2") << 3;
}

void tst_LotStores::changesOfSeveralTablesAreAllOrNothing() {
    QFETCH(QString, trigger);
    QFETCH(int, command);
    m_data->db().executeScript(
        QStringLiteral(
            "INSERT INTO CQ (cqName, Sort, ICON, saveMode) VALUES ('值班', 1, 1, 1);"
            "INSERT INTO cqValue (cqName, cqValue) VALUES ('值班', 'A');"
            "INSERT INTO cqHistory (ID, cqName, cqValue, Used) VALUES (1, '值班', 'A', 1), (2, '值班', "
            "'B', 1);"
            "CREATE TRIGGER failing ") +
        trigger + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const auto snapshot = [] {
        return column(
            QStringLiteral("SELECT cqName || saveMode FROM CQ UNION ALL SELECT cqName || cqValue FROM "
                           "cqValue UNION ALL SELECT cqName || cqValue || Used FROM cqHistory"));
    };
    const QStringList before = snapshot();
    try {
        if (command == 0)
            LotDrawStore::changeDraw(m_data->db(), QStringLiteral("值班"), {QStringLiteral("夜班"), 1, 1});
        else if (command == 1)
            LotDrawStore::removeDraw(m_data->db(), QStringLiteral("值班"));
        else if (command == 2)
            LotDrawStore::endMemory(m_data->db(), QStringLiteral("值班"));
        else
            LotHistoryStore::removePicks(m_data->db(), {1, 2});
        QFAIL("the failing statement was not reported");
    } catch (const AppError&) {
    }
    QCOMPARE(snapshot(), before);
    QVERIFY(!m_data->db().inTransaction());
}

void tst_LotStores::pickIsUniformAmongUndrawnValues() {
    DrawPicker picker({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    picker.markDrawn(QStringLiteral("B"));
    picker.markDrawn(QStringLiteral("旧签")); // a value removed since it was drawn
    QHash<QString, int> counts;
    constexpr int kPicks = 30000;
    for (int i = 0; i < kPicks; ++i)
        ++counts[picker.pickUndrawn()];
    QCOMPARE(counts.value(QStringLiteral("B")), 0);
    QCOMPARE(counts.size(), 3);
    for (const QString& value : {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")})
        QVERIFY2(std::abs(counts.value(value) - kPicks / 3) < 400, qPrintable(value));
    QVERIFY(!picker.isOver());
    for (const QString& value : {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")})
        picker.markDrawn(value);
    QVERIFY(picker.isOver());
    QVERIFY(picker.pickUndrawn().isEmpty());
}

QTEST_MAIN(tst_LotStores)
#include "tst_lotstores.moc"
