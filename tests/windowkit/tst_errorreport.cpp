#include "AppState.h"
#include "Clock.h"
#include "ErrorReport.h"
#include "MessageBoxRecorder.h"
#include "OperationLog.h"
#include "TestDataFile.h"

#include <QWidget>

#include <QtTest>
#include <stdexcept>

class tst_ErrorReport : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(8, 7, 6))};

    static RecordSet logRows() {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Log ORDER BY ID"));
    }

private slots:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void reportText() {
        const AppError error(QStringLiteral("no such table: Supplierx"), QStringLiteral("SQLCipher"), -1);
        QCOMPARE(errorReportText(error, QStringLiteral("主窗体-显示供应商列表")),
                 QStringLiteral("错误位置:主窗体-显示供应商列表  错误描述:no such table: Supplierx  "
                                "错误对象:SQLCipher  错误号:-1"));
        QCOMPARE(errorReportText(error, QStringLiteral("L"), QStringLiteral("SELECT * FROM Supplierx")),
                 QStringLiteral("错误位置:L  错误描述:no such table: Supplierx  错误对象:SQLCipher  "
                                "错误号:-1 SQL语句:SELECT * FROM Supplierx"));
    }

    // A handler that catches std::exception reports an error of ours with its own
    // source and number; only a foreign exception is the program's own, number -1.
    void caughtErrorsKeepTheirSource() {
        try {
            throw AppError(QStringLiteral("database is locked"), QStringLiteral("SQLCipher"), 5);
        } catch (const std::exception& error) {
            QCOMPARE(errorReportText(asAppError(error), QStringLiteral("参数设置--保存设置")),
                     QStringLiteral("错误位置:参数设置--保存设置  错误描述:database is locked  "
                                    "错误对象:SQLCipher  错误号:5"));
        }
        const AppError foreign = asAppError(std::runtime_error("bad_alloc"));
        QCOMPARE(foreign.source(), QStringLiteral("Tenvora"));
        QCOMPARE(foreign.number(), qint64(-1));
    }

    void reportVariants_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<bool>("shownIsReport");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("handedOff");
        QTest::newRow("full, yes") << int(ReportVariant::Full) << int(QMessageBox::Yes) << true << true
                                   << true << true;
        QTest::newRow("full, no") << int(ReportVariant::Full) << int(QMessageBox::No) << true << true << true
                                  << false;
        QTest::newRow("without offer")
            << int(ReportVariant::ReportWithoutOffer) << 0 << true << true << false << false;
        QTest::newRow("not logged") << int(ReportVariant::ReportNotLogged) << 0 << false << true << false
                                    << false;
        QTest::newRow("description with log")
            << int(ReportVariant::DescriptionWithLog) << 0 << true << false << false << false;
        QTest::newRow("description alone")
            << int(ReportVariant::DescriptionAlone) << 0 << false << false << false << false;
    }
    void reportVariants() {
        QFETCH(int, variant);
        QFETCH(int, answer);
        QFETCH(bool, logged);
        QFETCH(bool, shownIsReport);
        QFETCH(bool, offered);
        QFETCH(bool, handedOff);

        TestDataFile data;
        MessageBoxRecorder boxes;
        if (answer)
            boxes.queueAnswer(QMessageBox::StandardButton(answer));
        QString received;
        setFeedbackHandOff([&received](const QString& report) { received = report; });
        QWidget window;
        window.setEnabled(false);

        // The detail is the maker's: logged and sent, never shown.
        const AppError error = AppError(QStringLiteral("磁盘已满"), QStringLiteral("SQLCipher"), -13)
                                   .withDetail(QStringLiteral("a page write past the end"));
        const QString report = errorReportText(error, QStringLiteral("测试-位置"));
        const QString loggedReport = report + QStringLiteral("  内部详情:a page write past the end");
        reportError(data.session(), error,
                    {QStringLiteral("测试-位置"), QString(), &window, ReportVariant(variant), false});

        const RecordSet rows = logRows();
        QCOMPARE(rows.rowCount(), logged ? 1 : 0);
        if (logged) {
            QCOMPARE(rows.text(0, QStringLiteral("Event")), loggedReport);
            QCOMPARE(rows.integer(0, QStringLiteral("theType")), 3);
        }
        QCOMPARE(boxes.shown().size(), 1);
        const MessageBox::Request& box = boxes.shown().first();
        QCOMPARE(box.title, QStringLiteral("错误"));
        QCOMPARE(box.icon, MessageBox::Icon::Critical);
        const QString expected =
            offered ? report +
                          QStringLiteral("\n\n是否将本错误信息提交给开发商DRAVOLEN，以便下个版本更正此错误？")
                    : (shownIsReport ? report : QStringLiteral("磁盘已满"));
        QCOMPARE(box.text, expected);
        QCOMPARE(box.buttons, offered ? (QMessageBox::Yes | QMessageBox::No)
                                      : QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(received, handedOff ? loggedReport : QString());
        QVERIFY(window.isEnabled());
        setFeedbackHandOff({});
    }

    void reportShownEvenWhenTheLogFails() {
        TestDataFile data;
        data.db().close();
        MessageBoxRecorder boxes;
        const AppError error(QStringLiteral("连接已断开"), QStringLiteral("SQLCipher"), -21);
        reportError(data.session(), error,
                    {QStringLiteral("X"), QString(), nullptr, ReportVariant::DescriptionWithLog, true});
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("连接已断开")});
        QVERIFY(boxes.shown().first().title.isEmpty());
    }
};

QTEST_MAIN(tst_ErrorReport)
#include "tst_errorreport.moc"
