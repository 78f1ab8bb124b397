#include "InputChecks.h"
#include "MessageBoxRecorder.h"
#include "WinVer.h"

#include <QListWidget>
#include <QtTest>

class tst_InputChecks : public QObject {
    Q_OBJECT

private slots:
    void cleanInput_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("callerSees");
        QTest::addColumn<QString>("result");
        QTest::newRow("apostrophe and blanks") << " O'Neil "
                                               << "O'Neil"
                                               << "ONeil";
        QTest::newRow("only apostrophes") << "'''"
                                          << "'''"
                                          << "";
        QTest::newRow("chinese untouched") << "　北京 "
                                           << "北京"
                                           << "北京";
        QTest::newRow("percent kept") << "50%"
                                      << "50%"
                                      << "50%";
    }
    void cleanInput() {
        QFETCH(QString, typed);
        QFETCH(QString, callerSees);
        QFETCH(QString, result);
        QCOMPARE(::cleanInput(typed), result);
        QCOMPARE(typed, callerSees);
    }

    void checkQuote() {
        MessageBoxRecorder boxes;
        QVERIFY(::checkQuote(QStringLiteral("abc")));
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!::checkQuote(QStringLiteral("it's")));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("不允许使用英文中的单引号 '"));
        QCOMPARE(boxes.shown().first().title, QStringLiteral("输入警告"));
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Warning);
    }

    void countSelectedItems() {
        QListWidget list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        QCOMPARE(::countSelectedItems(&list), 0);
        for (int i = 0; i < 6; ++i)
            list.addItem(QString::number(i));
        QCOMPARE(::countSelectedItems(&list), 0);
        list.item(2)->setSelected(true);
        QCOMPARE(::countSelectedItems(&list), 1);
        list.item(5)->setSelected(true);
        list.item(4)->setSelected(true);
        QCOMPARE(::countSelectedItems(&list), 2);
        QCOMPARE(::countSelectedItems(nullptr), 0);
    }

    void winVer() {
        QCOMPARE(
            winVerText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("6.1.0-18-amd64")),
            QStringLiteral("Debian GNU/Linux 12 (bookworm) [版本: 6.1.0-18-amd64]"));
        QCOMPARE(winVerText(QString(), QStringLiteral("6.1.0")), QStringLiteral(" [版本: 6.1.0]"));
        QCOMPARE(winVerText(QString(), QString()), QStringLiteral("未知"));
        QVERIFY(!getWinVer().isEmpty());
    }
};

QTEST_MAIN(tst_InputChecks)
#include "tst_inputchecks.moc"
