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
        QVERIFY(PasswordHash::verify(PasswordHash::hash(QString()), QString()));
    }

    void plainTextIsNotAHash() {
        QVERIFY(!PasswordHash::isHash(QStringLiteral("admin")));
        QVERIFY(!PasswordHash::isHash(QString()));
        QVERIFY(!PasswordHash::verify(QStringLiteral("admin"), QStringLiteral("admin")));
    }
};

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_passwordhash.moc"
