/*
 * Runs IniReader::value over sample files in the test data's ini folder, and
 * ChineseText::byteLength over short strings, with one data-driven row per case. A lookup that
 * finds no file, section or key is expected to return an empty string rather than fail. Byte
 * lengths count an ASCII character as one byte and a Chinese character or full-width mark as two.
 */
#include "ChineseText.h"
#include "IniReader.h"

#include <QtTest>

class tst_IniReader : public QObject {
    Q_OBJECT

private slots:
    void values_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed, CRLF") << "utf8.ini"
                                       << "Main"
                                       << "Total"
                                       << "3";
        QTest::newRow("quotes removed") << "utf8.ini"
                                        << "1"
                                        << "Content"
                                        << "带引号的内容";
        QTest::newRow("byte-order mark, names without case") << "bom.ini"
                                                             << "Main"
                                                             << "Total"
                                                             << "5";
        QTest::newRow("GBK file") << "gbk.ini"
                                  << "Main"
                                  << "Content"
                                  << "你好，世界";
        // A value longer than the limit comes back as its first 254 characters, here 254 copies of
        // 'a'.
        QTest::newRow("cut to 254") << "long.ini"
                                    << "S"
                                    << "K" << QString(254, u'a');
        QTest::newRow("garbage lines skipped") << "garbage.ini"
                                               << "S"
                                               << "K"
                                               << "x = y";
        QTest::newRow("missing key") << "utf8.ini"
                                     << "Main"
                                     << "Absent"
                                     << "";
        QTest::newRow("missing section") << "utf8.ini"
                                         << "Other"
                                         << "Total"
                                         << "";
        // Total exists under Main, so an empty result shows that the lookup stays inside the named
        // section.
        QTest::newRow("key in another section") << "utf8.ini"
                                                << "1"
                                                << "Total"
                                                << "";
        // A file that does not exist gives an empty string, not an error, just like a missing key
        // or section.
        QTest::newRow("missing file") << "absent.ini"
                                      << "Main"
                                      << "Total"
                                      << "";
    }
    void values() {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The data folder macro must expand to a string literal, since it is joined to "/ini/" by
        // literal concatenation.
        const QString path = QStringLiteral(TENVORA_TEST_DATA_DIR "/ini/") + file;
        QCOMPARE(IniReader::value(section, key, path), expected);
    }

    void chineseByteLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ascii") << "ABC 123" << 7;
        QTest::newRow("chinese") << "供应商" << 6;
        // One byte each for A and B plus two for each Chinese character: 1 + 2 + 2 + 1 = 6.
        QTest::newRow("mixed") << "A公司B" << 6;
        QTest::newRow("full-width punctuation") << "（）" << 4;
        // A single character outside the basic plane, held as two UTF-16 code units, is expected
        // to count as 2.
        QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U00020000") << 2;
        QTest::newRow("empty") << "" << 0;
    }
    void chineseByteLength() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(ChineseText::byteLength(text), bytes);
    }
};

QTEST_GUILESS_MAIN(tst_IniReader)
#include "tst_inireader.moc"
