/*
 * Checks the static DailyTips functions against Daily.ini files written into a temporary
 * directory. total reads the count under [Main], wrap brings a tip number into the range 1 to
 * total, positionText formats a position, and text reads one tip from [Content]. Each test writes
 * its own file with writeFile and passes its path, so no state carries between tests.
 */
#include "DailyTips.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Truncate empties any earlier contents, so each write leaves exactly the given bytes. A failed
// QVERIFY returns from this helper only.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The tips of the day as Daily.ini holds them: their count, their numbers and their texts.
class tst_DailyTipsFile : public QObject {
    Q_OBJECT
private slots:
    void countOfTipsIsRoundedAndNeverNegative_data();
    void countOfTipsIsRoundedAndNeverNegative();
    void numbersRunRound();
    void readsUtf8AndChineseCodePage();
};

void tst_DailyTipsFile::countOfTipsIsRoundedAndNeverNegative_data() {
    QTest::addColumn<QByteArray>("total");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QByteArray("12") << 12;
    QTest::newRow("spaces") << QByteArray("  7 ") << 7;
    QTest::newRow("fraction up") << QByteArray("3.6") << 4;
    // 2.5 gives the even 2, not 3 as rounding away from zero would.
    QTest::newRow("half to even") << QByteArray("2.5") << 2;
    QTest::newRow("not a number") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    // A negative count is clamped to zero.
    QTest::newRow("negative") << QByteArray("-4") << 0;
}

void tst_DailyTipsFile::countOfTipsIsRoundedAndNeverNegative() {
    QFETCH(QByteArray, total);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Daily.ini"));
    writeFile(path, "[Main]\nTotal=" + total + "\n");
    QCOMPARE(DailyTips::total(path), expected);
    // A file that does not exist counts as no tips.
    QCOMPARE(DailyTips::total(dir.filePath(QStringLiteral("missing.ini"))), 0);
}

void tst_DailyTipsFile::numbersRunRound() {
    struct Case {
        int number, total, expected;
    };
    // Past the end wraps to 1 (11 of 10), zero or below goes to the last tip (0 and -3 of 10 give
    // 10), and with no tips 1 stays 1 while 0 stays 0.
    const Case cases[] = {{1, 10, 1},   {10, 10, 10}, {11, 10, 1}, {0, 10, 10},
                          {-3, 10, 10}, {1, 0, 1},    {0, 0, 0}};
    for (const Case& c : cases)
        QCOMPARE(DailyTips::wrap(c.number, c.total), c.expected);
    QCOMPARE(DailyTips::positionText(3, 20), QStringLiteral("第3条 | 共20条"));
}

void tst_DailyTipsFile::readsUtf8AndChineseCodePage() {
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(QStringLiteral("utf8.ini"));
    // The spaces around the value are trimmed from the tip read back.
    writeFile(utf8, "\xEF\xBB\xBF[Main]\nTotal=1\n[Content]\n1= " + QStringLiteral("按F1打开帮助").toUtf8() +
                        " \n");
    QCOMPARE(DailyTips::text(1, utf8), QStringLiteral("按F1打开帮助"));
    // A number with no entry gives a null string.
    QCOMPARE(DailyTips::text(2, utf8), QString());

    // "中文" in the Chinese code page.
    const QString gbk = dir.filePath(QStringLiteral("gbk.ini"));
    // CRLF line ends and no UTF-8 marker: the reader must fall back to the code page.
    writeFile(gbk, "[Main]\r\nTotal=1\r\n[Content]\r\n1=\xD6\xD0\xCE\xC4 tip\r\n");
    QCOMPARE(DailyTips::total(gbk), 1);
    QCOMPARE(DailyTips::text(1, gbk), QStringLiteral("中文 tip"));
}

QTEST_MAIN(tst_DailyTipsFile)
#include "tst_dailytipsfile.moc"
