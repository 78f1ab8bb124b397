#include "SystemInfo.h"

#include <QtTest>

class tst_SystemInfo : public QObject {
    Q_OBJECT

    static QString fixture(const char* name) {
        return QStringLiteral(TENVORA_TEST_DATA_DIR "/system/") + name;
    }

private slots:
    void distributionName() {
        QCOMPARE(SystemInfo::distributionName(fixture("os-release")),
                 QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(SystemInfo::distributionName(fixture("os-release-no-pretty")),
                 QStringLiteral("Alpine 3.19"));
        QCOMPARE(SystemInfo::distributionName(fixture("absent")), QString());
    }

    void memory() {
        QCOMPARE(SystemInfo::memoryMegabytes(fixture("meminfo")), 15940);
        QCOMPARE(SystemInfo::memoryMegabytes(fixture("absent")), -1);
    }

    void computerType() {
        QCOMPARE(SystemInfo::computerType(fixture("dmi")), QStringLiteral("ThinkCentre M720q"));
        QCOMPARE(SystemInfo::computerType(fixture("absent")), QString());
    }
};

QTEST_GUILESS_MAIN(tst_SystemInfo)
#include "tst_systeminfo.moc"
