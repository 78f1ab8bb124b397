/*
 * Checks that PasswordHash makes salted Argon2id strings that verify only the exact password,
 * carry the cost they were made at, and are never taken for plain text.
 */
#include "PasswordHash.h"

#include <QtTest>

class tst_PasswordHash : public QObject {
    Q_OBJECT

private slots:
    void hashAndVerify() {
        const QString first = PasswordHash::hash(QStringLiteral("Secret12"));
        const QString second = PasswordHash::hash(QStringLiteral("Secret12"));
        QVERIFY(PasswordHash::isHash(first));
        QVERIFY(!first.contains(QStringLiteral("Secret12")));
        QVERIFY(first != second); // salted
        QVERIFY(PasswordHash::verify(first, QStringLiteral("Secret12")));
        QVERIFY(!PasswordHash::verify(first, QStringLiteral("secret12")));
        QVERIFY(!PasswordHash::verify(first, QString()));
        // An empty password still hashes, and its hash verifies only the empty string.
        QVERIFY(PasswordHash::verify(PasswordHash::hash(QString()), QString()));
    }

    // The hash records the cost it was made at, and the check reads it from there:
    // the program's own cost, which this test keeps, and the tests' lowered one.
    void storedHashCarriesItsCost_data() {
        QTest::addColumn<bool>("programCost");
        QTest::addColumn<QString>("parameters");
        // In Argon2id's standard string form, m is memory in KiB, t the passes and p the lanes, so
        // the program's cost is 64 MiB and two passes.
        QTest::newRow("program") << true << "$argon2id$v=19$m=65536,t=2,p=1$";
        QTest::newRow("lowered for tests") << false << "$argon2id$v=19$m=8,t=1,p=1$";
    }
    void storedHashCarriesItsCost() {
        QFETCH(bool, programCost);
        QFETCH(QString, parameters);
        const PasswordHash::Cost lowered = PasswordHash::cost();
        if (programCost)
            PasswordHash::setCost(PasswordHash::interactiveCost());
        const QString stored = PasswordHash::hash(QStringLiteral("Secret12"));
        // The cost is restored before any check, so a failing row cannot leave the program's cost
        // in place for the tests that follow.
        PasswordHash::setCost(lowered);
        QVERIFY2(stored.startsWith(parameters), qPrintable(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("Secret12")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("Secret13")));
    }

    void plainTextIsNotAHash() {
        QVERIFY(!PasswordHash::isHash(QStringLiteral("admin")));
        QVERIFY(!PasswordHash::isHash(QString()));
        // A stored value that is not a hash never verifies, even when it equals the password
        // typed.
        QVERIFY(!PasswordHash::verify(QStringLiteral("admin"), QStringLiteral("admin")));
    }
};

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_passwordhash.moc"
