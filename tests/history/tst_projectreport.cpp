/*
 * Drives frmHistoryReport against project ZB-1, which is written straight into the test database,
 * presses OK, and reads the saved History.xlsx back through Workbook to check texts,
 * strike-through, comments, merges, borders and row heights. init gives each test a fresh
 * MainWindowFixture, a temporary folder published through tempPath, a RecordingDesktop that
 * records the paths it is asked to open, and a copy of the History.xltx template in the support
 * folder's MOD folder. Other tests check the options the window loads and stores, its messages
 * when saving fails, the missing-program case and opening from the history window.
 */
#include "Controls.h"
#include "HistoryFixture.h"
#include "RecordingDesktop.h"
#include "ReportOptions.h"
#include "TestDataFile.h"
#include "Workbook.h"
#include "frmHistoryReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>
#include <memory>

namespace {

// "B5=华信纸业" → row 5, column B, the text.
struct ExpectedCell {
    // Row and column are 1-based, as CellRange::parseCell gives them: column B is 2 and C is 3.
    int row = 0;
    int column = 0;
    QString text;
};

// Splits at the first '=', so "B18=第一行\n第二行" becomes row 18, column 2 and the two-line text; an
// empty part after '=' expects an empty cell.
ExpectedCell parseCell(const QString& expected) {
    ExpectedCell cell;
    const qsizetype equals = expected.indexOf(QLatin1Char('='));
    CellRange::parseCell(QStringView(expected).left(equals), &cell.row, &cell.column);
    cell.text = expected.mid(equals + 1);
    return cell;
}

// The custom project fields a case fills.
enum Fields { NoFields, SecondHalfOnly, BothHalves };

} // namespace

class tst_ProjectReport : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Owns the folder behind tempPath, so it must outlive every use of output() within a test.
    std::unique_ptr<QTemporaryDir> m_temp;
    // Replaces the desktop the window opens the saved report with; tests read openedPaths and
    // keptPath and can make opening fail.
    std::unique_ptr<RecordingDesktop> m_desktop;

    // The path where the tests expect the report to be saved, inside the per-test temporary
    // folder.
    static QString output() { return tempPath + QStringLiteral("History.xlsx"); }

    // Project ZB-1: 华信纸业 confirmed and 晨光文具 not, both in the first draw (condition 1);
    // 得力文具 confirmed from a supplementary draw (condition 2); and a row of a supplier since removed.
    static void addProject(Fields fields, const QString& memo) {
        // Supplier 99 has a P_S row but no supplier of its own. char(13, 10) puts CRLF into
        // condition 1's text, which the report shows as a plain line break (C14 in the first
        // layout case).
        TestDataFile::current().db().executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, Address, pbTime, userName, rndTime) VALUES "
            "('ZB-1', '办公楼维修', '会议室', '2024-05-01 09:30:00', 'admin', '2024-04-28 10:00:00');"
            "INSERT INTO rndCondition (ID, SQL, TXT) VALUES (1, 'x', '大类：办公用品' || char(13, 10) || "
            "'星级：三星'), (2, 'y', '补抽：文具');"
            "INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime, Confirm) VALUES "
            "('ZB-1', 1, 1, NULL, 1), ('ZB-1', 2, 1, NULL, 0), ('ZB-1', 99, 1, NULL, 1), "
            "('ZB-1', 3, 2, '2024-05-02 14:00:00', 1);"
            "UPDATE Supplier SET Star = 3, Money = 500, foundDate = '2001-02-03', U1 = '钢材' WHERE ID = 1;"
            "UPDATE publicSet SET P_Field1 = '单位', P_Field7 = '方式', SupplierU1Name = '主营';"));
        // Bound as parameters: P_Field1 is filled only for BothHalves and P_Field7 for
        // SecondHalfOnly and BothHalves, and a null QString leaves the field empty.
        TestDataFile::current().db().execute(
            QStringLiteral("UPDATE Project SET Memo = ?, P_Field1 = ?, P_Field7 = ? WHERE prjNo = 'ZB-1'"),
            {memo, fields == BothHalves ? QStringLiteral("市政府") : QString(),
             fields == NoFields ? QString() : QStringLiteral("公开招标")});
    }

    // Ticks the options and picks the columns code, star, founding date, capital, U1, telephone.
    static void choose(frmHistoryReport& window, bool notConfirmed, bool memo, bool conditions, bool fields) {
        control<QCheckBox>(window, "chkNotConfirmed")->setChecked(notConfirmed);
        control<QCheckBox>(window, "chkMemo")->setChecked(memo);
        control<QCheckBox>(window, "chkIncludeCondition")->setChecked(conditions);
        control<QCheckBox>(window, "chkReportDetail")->setChecked(fields);
        const int columns[] = {0, 6, 8, 9, 10, 1};
        for (int i = 0; i < 6; ++i)
            control<QComboBox>(window, "comCol", i)->setCurrentIndex(columns[i]);
        // Becomes the text of the sign row, such as B10 in the first layout case.
        control<QComboBox>(window, "comSign")->setEditText(QStringLiteral("签字:"));
    }

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }

    void init() {
        // A new fixture for each test, so database changes made by one test don't reach the next.
        m_fixture = std::make_unique<MainWindowFixture>(SuperAdministrator, false);
        m_temp = std::make_unique<QTemporaryDir>();
        // The trailing slash lets output() and the lock-file path append a bare file name.
        tempPath = m_temp->path() + QStringLiteral("/");
        m_desktop = std::make_unique<RecordingDesktop>();
        // The report is built from this template; failures deletes the copy to reach the
        // missing-template message.
        QVERIFY(QDir().mkpath(m_fixture->data.supportFolder() + QStringLiteral("MOD")));
        QVERIFY(QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/History.xltx"),
                            m_fixture->data.supportFolder() + QStringLiteral("MOD/History.xltx")));
    }

    void cleanup() {
        // Released in this order: desktop, then fixture, then the temporary folder, and tempPath
        // is emptied last.
        m_desktop.reset();
        m_fixture.reset();
        m_temp.reset();
        tempPath.clear();
    }

    // Each case: the options, the custom fields filled, and cells expected in the saved report
    // ("C6~" for a name struck through in blue, "J8#" for the supplementary comment; "X=" an empty cell).
    void layout_data() {
        QTest::addColumn<bool>("notConfirmed");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<bool>("conditions");
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("fieldsTicked");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("merges");

        // The supplier rows run from 5 to 8. Supplier 99's row 7 stays blank but still takes a
        // number, so 得力文具 is 4. Only the supplementary row has the J comment, and K holds the
        // condition ID.
        QTest::newRow("all suppliers, conditions and memo, no field rows")
            << true << true << true << int(NoFields) << false
            << QStringList{"B1=办公楼维修",
                           "B2=ZB-1",
                           "B3=评标时间:2024-05-01 09:30:00",
                           "G3=评标地点:会议室",
                           "D4=代码",
                           "E4=星级",
                           "I4=公司电话",
                           "K4=条件编号",
                           "B5=1",
                           "C5=华信纸业",
                           "D5=A-001",
                           "E5=3",
                           "G5=500",
                           "H5=钢材",
                           "I5=010-1",
                           "K5=1",
                           "B6=2",
                           "C6~晨光文具",
                           "K6=1",
                           "B7=",
                           "C7=",
                           "K7=",
                           "B8=4",
                           "C8=得力文具",
                           "J8#√",
                           "K8=2",
                           "J5=",
                           "B10=签字:",
                           "B12=【抽签条件】",
                           "B13=编号",
                           "C13=条件描述",
                           "B14=1",
                           "C14=大类：办公用品\n星级：三星",
                           "B15=2",
                           "C15=补抽：文具",
                           "B17=【备注信息】",
                           "B18=第一行\n第二行"}
            << QStringList{"B3:C3",   "G3:K3",   "B10:K10", "B12:C12", "C13:K13",
                           "C14:K14", "C15:K15", "B17:C17", "B18:K18"};
        // One field row pushes the header to row 5. Without the unconfirmed 晨光文具, 得力文具 is numbered
        // 3, and K shows 备注 instead of 条件编号. With only the second half filled, four spaces stand
        // in for the first half.
        QTest::newRow("confirmed only, one field row, no conditions")
            << false << true << false << int(SecondHalfOnly) << true
            << QStringList{"B4=    方式：公开招标",
                           "D5=代码",
                           "K5=备注",
                           "B6=1",
                           "C6=华信纸业",
                           "B7=",
                           "C7=",
                           "B8=3",
                           "C8=得力文具",
                           "J8#√",
                           "K8=",
                           "B9=",
                           "B10=签字:",
                           "B12=【备注信息】",
                           "B13=第一行\n第二行"}
            << QStringList{"B4:K4", "B10:K10", "B12:C12", "B13:K13"};
        // Two field rows push the header to 6, the suppliers to rows 7–10 and the sign to 12; B19
        // and B21 are blank because the memo is off.
        QTest::newRow("two field rows, conditions, no memo")
            << true << false << true << int(BothHalves) << true << QStringList{"B4=单位：市政府    ",
                                                                               "B5=方式：公开招标    ",
                                                                               "D6=代码",
                                                                               "K6=条件编号",
                                                                               "B7=1",
                                                                               "C8~晨光文具",
                                                                               "B10=4",
                                                                               "B12=签字:",
                                                                               "B14=【抽签条件】",
                                                                               "B16=1",
                                                                               "B17=2",
                                                                               "B19=",
                                                                               "B21="}
            << QStringList{"B4:K4", "B5:K5", "B12:K12"};
        // With no field filled, ticking the option adds no rows: the header stays at row 4, and
        // nothing follows the sign row.
        QTest::newRow("fields ticked but none filled")
            << true << false << false << int(NoFields) << true
            << QStringList{"B4=序号", "D4=代码", "K4=备注", "B5=1", "B10=签字:", "B12="}
            << QStringList{"B10:K10"};
    }

    void layout() {
        QFETCH(bool, notConfirmed);
        QFETCH(bool, memo);
        QFETCH(bool, conditions);
        QFETCH(int, fields);
        QFETCH(bool, fieldsTicked);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, merges);
        // A memo with CRLF, which every case that shows a memo expects as one line break.
        addProject(Fields(fields), QStringLiteral("第一行\r\n第二行"));

        frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
        choose(window, notConfirmed, memo, conditions, fieldsTicked);
        // Runs the OK handler directly, so the report is complete before the next line.
        window.cmdOK_Click();
        // On failure, prints the text of any message box that appeared.
        QVERIFY2(m_fixture->boxes.shown().isEmpty(), qPrintable(m_fixture->boxes.texts().join('\n')));
        QCOMPARE(m_desktop->openedPaths(), QStringList{output()});
        // After a report the window is enabled again and its progress bar hidden.
        QVERIFY(window.isEnabled());
        QVERIFY(!control<QProgressBar>(window, "ProgressBar")->isVisible());

        Workbook workbook = Workbook::open(output());
        Worksheet& sheet = workbook.worksheet(QStringLiteral("Dravolen"));
        for (const QString& expected : cells) {
            const bool struck = expected.contains(QLatin1Char('~'));
            const bool marked = expected.contains(QLatin1Char('#'));
            // '~' and '#' only carry the expectations; they become '=' so that parseCell can split
            // the entry.
            ExpectedCell cell = parseCell(QString(expected).replace(QRegularExpression("[~#]"), "="));
            QCOMPARE(sheet.text(cell.row, cell.column), cell.text);
            // Checks supplier names only: short texts in column C below the header row. A struck
            // name needs both strike-through and blue, as for "C6~晨光文具", and any other such cell
            // needs neither.
            if (cell.column == 3 && !cell.text.isEmpty() && cell.row > 4 && cell.text.size() < 6) {
                const CellFormat format = sheet.format(cell.row, cell.column);
                QCOMPARE(format.strikeThrough, struck);
                QCOMPARE(format.fontColor == QColor(0, 0, 255), struck);
            }
            // The comment carries the reRndTime of supplier 3's supplementary row.
            if (marked)
                QCOMPARE(sheet.comment(cell.row, cell.column),
                         QStringLiteral("补抽时间:2024-05-02 14:00:00"));
        }
        // Every expected range must be among the sheet's merges; merges that aren't listed don't
        // fail the test.
        QStringList merged;
        for (const CellRange& range : sheet.mergedRanges())
            merged << range.toString();
        for (const QString& range : merges)
            QVERIFY2(merged.contains(range), qPrintable(range + " not in " + merged.join(',')));
    }

    // The chosen columns keep the stored kinds; supplier rows and condition rows are framed.
    void valuesAndFormats() {
        addProject(NoFields, QString());
        frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
        choose(window, true, true, true, false);
        window.cmdOK_Click();
        Workbook workbook = Workbook::open(output());
        Worksheet& sheet = workbook.worksheet(QStringLiteral("Dravolen"));
        // E5, the star column, keeps its stored number 3 as a numeric value, not as text.
        QCOMPARE(sheet.value(5, 5), QVariant(3.0));
        // F5 holds the founding date 2001-02-03 as a date value.
        QCOMPARE(sheet.dateTime(5, 6).date(), QDate(2001, 2, 3));
        // D5, the code, stays text.
        QVERIFY(sheet.isText(5, 4));
        // Columns 2 to 11 are B to K, the whole width of a supplier row.
        for (int column = 2; column <= 11; ++column) {
            const CellFormat format = sheet.format(5, column);
            QCOMPARE(format.top, BorderWeight::Thin);
            QCOMPARE(format.left, BorderWeight::Thin);
        }
        // The row of the removed supplier stays as the template has it.
        QCOMPARE(sheet.format(7, 4).left, BorderWeight::None);
        // Condition row 14 is framed from C through K and wraps its text.
        QCOMPARE(sheet.format(14, 3).top, BorderWeight::Thin);
        QCOMPARE(sheet.format(14, 11).right, BorderWeight::Thin);
        QVERIFY(sheet.format(14, 3).wrapText);
        // Row 10 is the sign row and row 12 the conditions' title, whose cell B12 is bold.
        QCOMPARE(sheet.rowHeight(10), 25.0);
        QCOMPARE(sheet.rowHeight(12), 20.0);
        QVERIFY(sheet.format(12, 2).bold);
        // An empty memo hides its row.
        QCOMPARE(sheet.rowHeight(18), 0.0);
        QVERIFY(sheet.format(17, 2).bold);
    }

    void memoHeight_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<double>("height");
        // The expected heights imply 75 characters per line at 18 each: 76 characters need two
        // lines (36), a CRLF makes two lines, and 3000 characters stop at 409.
        QTest::newRow("75 characters") << QString(75, QChar(u'备')) << 18.0;
        QTest::newRow("76 characters") << QString(76, QChar(u'备')) << 36.0;
        QTest::newRow("two short lines") << QStringLiteral("一\r\n二") << 36.0;
        QTest::newRow("longer than the tallest row") << QString(3000, QChar(u'备')) << 409.0;
    }
    void memoHeight() {
        QFETCH(QString, memo);
        QFETCH(double, height);
        addProject(NoFields, memo);
        frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
        // Conditions off, so the memo directly follows the sign row.
        choose(window, true, true, false, false);
        window.cmdOK_Click();
        Workbook workbook = Workbook::open(output());
        Worksheet& sheet = workbook.worksheet(QStringLiteral("Dravolen"));
        // Four supplier rows end at 8; the memo title is row 12.
        QCOMPARE(sheet.text(12, 2), QStringLiteral("【备注信息】"));
        QCOMPARE(sheet.rowHeight(13), height);
    }

    // The window shows the stored options, and a report stores the chosen ones.
    void optionsAreLoadedAndStored() {
        addProject(NoFields, QString());
        // Stored options the window must show when it opens.
        m_fixture->data.db().execute(
            QStringLiteral("UPDATE publicSet SET ReportCol_0 = 15, ReportCol_5 = 9, IncludeMemo = 1, "
                           "IncludeNotConfirmed = 0, SignContent = '审核人:', SupplierU6Name = '资质'"));
        {
            frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
            // The list holds 16 entries; stored index 15 is the last one, shown under the custom
            // name stored as SupplierU6Name.
            QCOMPARE(control<QComboBox>(window, "comCol", 0)->count(), 16);
            QCOMPARE(control<QComboBox>(window, "comCol", 0)->currentText(), QStringLiteral("资质"));
            QCOMPARE(control<QComboBox>(window, "comCol", 5)->currentText(),
                     QStringLiteral("注册资金（万）"));
            QVERIFY(control<QCheckBox>(window, "chkMemo")->isChecked());
            QVERIFY(!control<QCheckBox>(window, "chkNotConfirmed")->isChecked());
            // The first sign entry is a fixed default; the edit text shows the stored SignContent.
            QCOMPARE(control<QComboBox>(window, "comSign")->itemText(0),
                     QStringLiteral("抽签人签字:                  监督人签字: "));
            QCOMPARE(control<QComboBox>(window, "comSign")->currentText(), QStringLiteral("审核人:"));

            control<QComboBox>(window, "comCol", 0)->setCurrentIndex(2);
            control<QCheckBox>(window, "chkMemo")->setChecked(false);
            control<QComboBox>(window, "comSign")->setEditText(QStringLiteral("复核:"));
            // Cancel stores nothing: ReportCol_0 is still 15.
            control<QPushButton>(window, "cmdCancel")->click();
            QCOMPARE(
                m_fixture->data.db().query("SELECT ReportCol_0 FROM publicSet").integer(0, "ReportCol_0"),
                15);
            // OK then stores the choices made before Cancel, as the reads after the block show.
            window.cmdOK_Click();
        }
        const RecordSet stored = m_fixture->data.db().query(QStringLiteral("SELECT * FROM publicSet"));
        QCOMPARE(stored.integer(0, "ReportCol_0"), 2);
        QCOMPARE(stored.integer(0, "IncludeMemo"), 0);
        QCOMPARE(stored.text(0, "SignContent"), QStringLiteral("复核:"));
    }

    void failures() {
        addProject(NoFields, QString());
        frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
        choose(window, true, false, true, false);

        // An earlier report still open in a spreadsheet program: told, nothing replaced.
        QFile lock(tempPath + QStringLiteral(".~lock.History.xlsx#"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        window.cmdOK_Click();
        QCOMPARE(m_fixture->boxes.shown().size(), 1);
        QVERIFY(m_fixture->boxes.shown()[0].text.contains(QStringLiteral("生成历史抽签详细报表")));
        QVERIFY(m_fixture->boxes.shown()[0].text.contains(QStringLiteral("请先关闭它")));
        QCOMPARE(m_fixture->boxes.shown()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!QFile::exists(output()));
        QVERIFY(m_desktop->openedPaths().isEmpty());
        QVERIFY(window.isEnabled());
        // This failure writes one Log row with theType 3; noProgramForTheReport expects none.
        QCOMPARE(
            m_fixture->data.db().query("SELECT COUNT(*) AS n FROM Log WHERE theType = 3").integer(0, "n"), 1);
        QVERIFY(lock.remove());

        // The project removed meanwhile.
        m_fixture->boxes.clear();
        // The project is deleted after the window opened, and the message names the project
        // number.
        m_fixture->data.db().execute(QStringLiteral("DELETE FROM Project"));
        window.cmdOK_Click();
        QCOMPARE(m_fixture->boxes.shown().size(), 1);
        QVERIFY(m_fixture->boxes.shown()[0].text.contains(QStringLiteral("ZB-1")));
        QVERIFY(window.isEnabled());

        // The template gone.
        m_fixture->boxes.clear();
        // Without the template the window shows a critical box with this fixed text.
        QVERIFY(QFile::remove(m_fixture->data.supportFolder() + QStringLiteral("MOD/History.xltx")));
        window.cmdOK_Click();
        QCOMPARE(m_fixture->boxes.texts(), QStringList{QStringLiteral("Excel模版已经丢失，无法继续！")});
        QCOMPARE(m_fixture->boxes.shown()[0].icon, MessageBox::Icon::Critical);
    }

    // The history window opens the report window only over a current row.
    // A desktop without a spreadsheet program is no fault of the program: the
    // user hears where the report was saved; no error is logged or offered for a report.
    void noProgramForTheReport() {
        addProject(NoFields, QString());
        frmHistoryReport window(m_fixture->data.session(), QStringLiteral("ZB-1"), nullptr);
        choose(window, true, false, false, false);
        // Makes opening the saved report fail, so the window must tell where the report was kept.
        m_desktop->setSucceeds(false);
        window.cmdOK_Click();
        QCOMPARE(m_fixture->boxes.texts(),
                 QStringList(QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。")
                                 .arg(m_desktop->keptPath(QStringLiteral("History.xlsx")))));
        QCOMPARE(m_fixture->boxes.shown().first().icon, MessageBox::Icon::Information);
        QCOMPARE(
            m_fixture->data.db().query("SELECT COUNT(*) AS n FROM Log WHERE theType = 3").integer(0, "n"), 0);
        // The report stays saved even though no program opened it.
        QVERIFY(QFile::exists(output()));
        QVERIFY(window.isEnabled());
    }

    void opensFromTheHistoryWindow() {
        // The per-test fixture is dropped; HistoryFixture supplies the main window and data for
        // this test.
        m_fixture.reset();
        HistoryFixture f;
        frmHistory* window = f.open();
        // The list has no current row yet, so no report window appears.
        window->m_Report_Click();
        QVERIFY(!frmHistoryReport::instance());

        f.addProject(QStringLiteral("A1"), QStringLiteral("办公楼维修"));
        qint64 page = 1;
        window->showList(page);
        window->highlightRow(1);
        QString opened;
        // Polls every 10 ms while m_Report_Click runs, notes the title of the visible report
        // window and presses Cancel, which lets the call return.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (frmHistoryReport* report = frmHistoryReport::instance(); report && report->isVisible()) {
                opened = report->windowTitle();
                control<QPushButton>(report, "cmdCancel")->click();
            }
        });
        poll.start(10);
        window->m_Report_Click();
        QCOMPARE(opened, QStringLiteral("项目报表"));
        window->close();
    }
};

QTEST_MAIN(tst_ProjectReport)
#include "tst_projectreport.moc"
